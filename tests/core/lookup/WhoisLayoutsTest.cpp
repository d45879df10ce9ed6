// Real replies of the registries, one per layout (tests/core/lookup/whois-replies, sources in
// its SOURCES.md), read into the three facts the snipe page shows, each as a calendar day.
#include "core/lookup/RegistryDate.h"
#include "core/lookup/WhoisReply.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace regsniper;

namespace {

// The dates are the expected calendar days after normalising, while Registrar is the exact text of
// the reply, including any tag or address the registry appends.
struct LayoutCase {
    const char* File;
    // Needed because some replies list several records; the reader uses the name to choose among
    // them.
    const char* Domain; // the name asked for
    std::string Created, Expiry, Registrar;
};

// An empty fact is one the registry does not publish in that reply.
const std::vector<LayoutCase>& Layouts() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The rows cover replies with both dates, with one and with none. The .de row expects
    // no fact at all, yet the test still requires it to count as answered and not as free.
    static const std::vector<LayoutCase> cases = {
        {"rs.txt", "google.rs", "2008-03-10", "2021-03-10", "NINET Company d.o.o."},
        {"uk.txt", "google.uk", "2014-06-11", "2020-06-11",
         "Markmonitor Inc. t/a MarkMonitor Inc. [Tag = MARKMONITOR]"},
        {"nl.txt", "google.nl", "", "", "MarkMonitor Inc."},
        {"ro.txt", "google.ro", "2000-07-17", "2018-09-17", "MarkMonitor Inc."},
        {"pl.txt", "google.pl", "2002-09-19", "2022-09-18", "Markmonitor, Inc."},
        {"it.txt", "google.it", "1999-12-10", "2020-04-21", "MarkMonitor International Limited"},
        {"br.txt", "unip.br", "1999-07-17", "", ""},
        {"eu.txt", "google.eu", "", "", "MarkMonitor Inc."},
        {"sk.txt", "google.sk", "2003-07-24", "2025-07-24", "MarkMonitor International Limited"},
        {"tw.txt", "google.tw", "2005-10-27", "2020-10-31", "Markmonitor, Inc."},
        {"hk.txt", "google.hk", "2004-04-06", "2020-03-31", "MARKMONITOR INC."},
        {"ua.txt", "google.ua", "2011-07-21", "2023-07-21", "MarkMonitor Inc."},
        {"fi.txt", "git.fi", "2015-12-15", "2020-12-15", "Gandi SAS"},
        {"hu.txt", "nic.hu", "1996-06-27", "", ""},
        {"kz.txt", "ps.kz", "2003-08-18", "", "ICPS"},
        {"co.jp.txt", "google.co.jp", "2001-03-22", "2024-03-31", ""},
        {"ch.txt", "google.ch", "1999-05-31", "", "MarkMonitor"},
        {"se.txt", "google.se", "2003-08-27", "2023-10-20", "MarkMonitor Inc"},
        {"dk.txt", "google.dk", "1999-01-10", "2023-03-31", "MarkMonitor Inc."},
        {"at.txt", "example.at", "2014-03-11", "",
         "Example Registrar GmbH ( https://nic.at/registrar/1 )"},
        {"cn.txt", "google.cn", "2003-03-17", "2021-03-17", "厦门易名科技股份有限公司"},
        {"ru.txt", "google.ru", "2004-03-03", "2020-03-04", "RU-CENTER-RU"},
        {"ca.txt", "google.ca", "2000-10-04", "2020-04-28",
         "MarkMonitor International Canada Ltd."},
        {"kr.txt", "google.kr", "2007-03-02", "2021-03-02", "Whois Corp.(http://whois.co.kr)"},
        {"com.au.txt", "google.com.au", "", "", "MarkMonitor Corporate Services Inc"},
        {"no.txt", "google.no", "2001-02-26", "", "REG466-NORID"},
        {"in.txt", "git.in", "2005-02-16", "2020-02-16", "Endurance Domains Technology LLP"},
        {"org.il.txt", "isoc.org.il", "1996-01-11", "2019-01-11",
         "Israel Internet Association ISOC-IL"},
        {"de.txt", "google.de", "", "", ""},
        {"com.ar.txt", "zoeytextil.com.ar", "2022-05-11", "2026-08-11", "nicar"},
        {"net.tw.txt", "twnic.net.tw", "2000-02-02", "2099-12-31", "TWNIC"},
        {"com-registrar.txt", "name.com", "1995-01-03", "2019-11-04", "Name.com, Inc."},
        {"com-thin-records.txt", "google.com", "1997-09-15", "2011-09-14", "MARKMONITOR INC."},
        {"com-dotted.txt", "google.com", "1997-09-15", "2011-09-13", "Markmonitor.com"},
    };
    return cases;
}

// Builds the path from the source directory set at build time, so the tests do not depend on the
// folder they are started from. Binary mode keeps the line ends as stored, which matters on
// Windows, where text mode would turn carriage return and line feed into a single line feed. A
// file that cannot be opened gives an empty string, not an error.
std::string Fixture(const char* name) {
    std::ifstream in(std::string(REGSNIPER_SOURCE_DIR) + "/tests/core/lookup/whois-replies/" + name,
                     std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(WhoisLayouts, EveryRegistryGivesItsPublishedFacts) {
    for (const LayoutCase& c : Layouts()) {
        const std::string reply = Fixture(c.File);
        // This is where a missing or misnamed fixture is caught. ASSERT ends the whole test here,
        // because an empty reply would only produce misleading failures below; the EXPECT lines
        // let the remaining layouts run.
        ASSERT_FALSE(reply.empty()) << c.File;
        const LookupFacts facts = ReadWhoisFacts(reply, c.Domain);
        EXPECT_TRUE(facts.Answered) << c.File;
        // A registered name must not be taken for a free one, even where the reply publishes
        // neither dates nor a registrar.
        EXPECT_FALSE(facts.Available) << c.File;
        // The dates are compared as days, since the registries write them in many ways. The raw
        // text goes into the message because an unreadable date normalises to an empty string, and
        // would otherwise look the same as one that was not found.
        EXPECT_EQ(NormalisedDate(facts.Created), c.Created) << c.File << ": " << facts.Created;
        EXPECT_EQ(NormalisedDate(facts.Expiry), c.Expiry) << c.File << ": " << facts.Expiry;
        // Compared without normalising, so stray blanks around the name or a value cut short would
        // fail.
        EXPECT_EQ(facts.Registrar, c.Registrar) << c.File;
    }
}

// One reply holds records for several names that begin alike. The test asks for them by name and
// expects a different registrar each time, which shows that the reader confines itself to the
// matching record.
TEST(WhoisLayouts, TheRecordOfTheNameAskedForWinsInAListOfRecords) {
    const std::string reply = Fixture("com-thin-records.txt");
    // Read without the name, the first record's registrar would win.
    EXPECT_EQ(ReadWhoisFacts(reply).Registrar,
              "DIRECTI INTERNET SOLUTIONS PVT. LTD. D/B/A PUBLICDOMAINREGISTRY.COM");
    // "google.com" is the beginning of this name, so the two lines together show that the whole
    // name is compared, not just a prefix. One is asked in capitals and the other in small
    // letters, so case must not decide the match.
    EXPECT_EQ(ReadWhoisFacts(reply, "GOOGLE.COM.VN").Registrar, "ONLINENIC, INC.");
    EXPECT_EQ(ReadWhoisFacts(reply, "google.com").Registrar, "MARKMONITOR INC.");
    // A name the list does not hold reads the whole reply.
    EXPECT_EQ(ReadWhoisFacts(reply, "other.com").Registrar, ReadWhoisFacts(reply).Registrar);
}

} // namespace
