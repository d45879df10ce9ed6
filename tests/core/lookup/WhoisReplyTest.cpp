// Replies shaped like the registries' published samples, read into facts and status words.
#include "core/lookup/WhoisReply.h"
#include "core/lookup/RegistryDate.h"

#include <gtest/gtest.h>

using namespace regsniper;

namespace {

// Replies with facts: the status word, the dates, the registrar and the registry's states.
struct ReplyCase {
    const char* Name;
    // A std::string rather than a const char*, because a reply may contain a zero byte and needs
    // its length kept.
    std::string Reply;
    std::string Status; // the status word
    // The dates are expected as the registry wrote them; ReadWhoisFacts does not normalise them.
    // An empty string means that the reply has no such fact.
    std::string Created, Expiry, Registrar;
    // The states joined with ", " in the order of the reply. The default lets rows without states
    // leave the column out.
    std::string States = {};
};

// Beyond the plain layouts, the rows pin down how a value is chosen. Links after a state are
// dropped, with or without brackets. A label with nothing behind it takes the next line, unless
// that line is itself a label. The first of several registrar lines counts, and a redemption state
// outranks "registered" as the status word.
const std::vector<ReplyCase>& Replies() {
    // The last row passes its length, 13 characters up to the first line feed, 1 zero byte and 22
    // more, 36 in all. Without it the string would end at the zero byte, and the test could not
    // show that the hidden creation date is ignored.
    static const std::vector<ReplyCase> cases = {
        {"Verisign thin (.com)",
         "   Domain Name: EXAMPLE.COM\r\n"
         "   Registry Domain ID: 2336799_DOMAIN_COM-VRSN\r\n"
         "   Registrar WHOIS Server: whois.iana.org\r\n"
         "   Updated Date: 2024-08-14T07:01:34Z\r\n"
         "   Creation Date: 1995-08-14T04:00:00Z\r\n"
         "   Registry Expiry Date: 2025-08-13T04:00:00Z\r\n"
         "   Registrar: RESERVED-Internet Assigned Numbers Authority\r\n"
         "   Registrar IANA ID: 376\r\n"
         "   Domain Status: clientDeleteProhibited https://icann.org/epp#clientDeleteProhibited\r\n"
         "   Domain Status: clientTransferProhibited "
         "https://icann.org/epp#clientTransferProhibited\r\n"
         "   Name Server: A.IANA-SERVERS.NET\r\n",
         "已注册", "1995-08-14T04:00:00Z", "2025-08-13T04:00:00Z",
         "RESERVED-Internet Assigned Numbers Authority",
         "clientDeleteProhibited, clientTransferProhibited"},
        {"registrar thick reply",
         "Domain Name: google.com\r\n"
         "Registrar WHOIS Server: whois.markmonitor.com\r\n"
         "Updated Date: 2024-08-02T02:17:33+0000\r\n"
         "Creation Date: 1997-09-15T07:00:00+0000\r\n"
         "Registrar Registration Expiration Date: 2028-09-13T07:00:00+0000\r\n"
         "Registrar: MarkMonitor, Inc.\r\n"
         "Domain Status: clientUpdateProhibited "
         "(https://www.icann.org/epp#clientUpdateProhibited)\r\n",
         "已注册", "1997-09-15T07:00:00+0000", "2028-09-13T07:00:00+0000", "MarkMonitor, Inc.",
         "clientUpdateProhibited"},
        {"CNNIC (.cn)",
         "Domain Name: example.cn\r\n"
         "ROID: 20030311s10001s00033735-cn\r\n"
         "Domain Status: clientTransferProhibited\r\n"
         "Registrant: 某某公司\r\n"
         "Sponsoring Registrar: 阿里云计算有限公司（万网）\r\n"
         "Name Server: dns1.example.cn\r\n"
         "Registration Time: 2003-03-17 12:20:05\r\n"
         "Expiration Time: 2030-03-17 12:48:36\r\n"
         "DNSSEC: unsigned\r\n",
         "已注册", "2003-03-17 12:20:05", "2030-03-17 12:48:36", "阿里云计算有限公司（万网）",
         "clientTransferProhibited"},
        {"PIR redemption",
         "Domain Name: lapsed.org\r\nUpdated Date: 2026-11-20T10:00:00Z\r\n"
         "Creation Date: 2010-01-01T00:00:00Z\r\nRegistry Expiry Date: 2026-10-01T00:00:00Z\r\n"
         "Registrar: Example Registrar\r\n"
         "Domain Status: redemptionPeriod https://icann.org/epp#redemptionPeriod\r\n",
         "赎回期", "2010-01-01T00:00:00Z", "2026-10-01T00:00:00Z", "Example Registrar",
         "redemptionPeriod"},
        {"Nominet (.uk): the registrar below its heading",
         "\r\n    Domain name:\r\n        example.co.uk\r\n\r\n    Registrar:\r\n"
         "        Example Registrar Ltd [Tag = EXAMPLE]\r\n\r\n    Relevant dates:\r\n"
         "        Registered on: 26-Nov-1996\r\n        Expiry date:  26-Nov-2030\r\n"
         "        Last updated:  10-Oct-2025\r\n",
         "已注册", "26-Nov-1996", "26-Nov-2030", "Example Registrar Ltd [Tag = EXAMPLE]"},
        {"AFNIC (.fr)",
         "%%\r\n%% This is the AFNIC Whois server.\r\n%%\r\n\r\n"
         "domain:      git.tf\r\nstatus:      ACTIVE\r\nhold:        NO\r\n"
         "registrar:   1API GmbH\r\nExpiry Date: 2020-01-20T04:16:05Z\r\n"
         "created:     2019-01-20T04:16:05Z\r\nlast-update: 2019-01-21T15:35:50Z\r\n\r\n"
         "registrar:   1API GmbH\r\ntype:        Isp Option 1\r\n",
         "已注册", "2019-01-20T04:16:05Z", "2020-01-20T04:16:05Z", "1API GmbH", "ACTIVE"},
        {"JPRS (.jp)",
         "Domain Information: [ドメイン情報]\r\n[Domain Name]                   EXAMPLE.JP\r\n"
         "[登録年月日]                    2001/05/09\r\n[有効期限]                      "
         "2030/05/31\r\n"
         "[状態]                          Active\r\n",
         "已注册", "2001/05/09", "2030/05/31", "", "Active"},
        {"RIPN (.ru)",
         "domain:        EXAMPLE.RU\nstate:         REGISTERED, DELEGATED, VERIFIED\n"
         "registrar:     RU-CENTER-RU\ncreated:       2004-03-04T20:00:00Z\n"
         "paid-till:     2030-03-05T21:00:00Z\n",
         "已注册", "2004-03-04T20:00:00Z", "2030-03-05T21:00:00Z", "RU-CENTER-RU",
         "REGISTERED, DELEGATED, VERIFIED"},
        // The replies the program always read give the same values, now trimmed.
        {"old markers",
         "Registrar: R Inc\r\nCreation Date: 2001-02-03\r\nExpiration Date: 2030-01-01\r\n",
         "已注册", "2001-02-03", "2030-01-01", "R Inc"},
        {"old Verisign layout",
         "   Domain Name: VERISIGN.COM\n   Registrar: NETWORK SOLUTIONS, LLC.\n"
         "   Whois Server: whois.networksolutions.com\n   Status: REGISTRAR-LOCK\n"
         "   Updated Date: 19-Nov-2004\n   Creation Date: 02-Jun-1995\n"
         "   Expiration Date: 01-Jun-2012\n",
         "已注册", "02-Jun-1995", "01-Jun-2012", "NETWORK SOLUTIONS, LLC.", "REGISTRAR-LOCK"},
        // Mends of the old substring search.
        {"heading with its value below", "Registrar:\nExample Inc\nRegistrar: Later\n", "已注册",
         "", "", "Example Inc"},
        {"empty label before another label", "Registrar:\nRegistrar IANA ID: 1\nRegistrar: Later\n",
         "已注册", "", "", "Later"},
        {"sponsoring registrar first", "Sponsoring Registrar: S\nRegistrar: R\n", "已注册", "", "",
         "S"},
        {"zero byte ends the reply", std::string("Registrar: Z\n\0Creation Date: hidden\n", 36),
         "已注册", "", "", "Z"},
    };
    return cases;
}

// Replies that carry no dates and no registrar: only a status word, at most the states.
struct StatusCase {
    // Printed with each failed check, as the loops run through all the rows in one test.
    const char* Name;
    std::string Reply;
    // An empty word means that the reply is an answer but does not settle whether the name is
    // taken.
    std::string Status;
    // A state can be present even when the name is free, as in "Status: free", which yields both
    // the verdict and the state.
    std::string States = {};
};

// The rows fix where a phrase counts and where it does not. "No Match" and "no match found" mean
// free, but "NO MATCH FOR X" in capitals gives no verdict. "Status: connect" alone does not prove
// a registration, so its word is empty. A label in the middle of a line is plain text, and the
// database's own update time in a not-found reply is not taken for a fact of the domain.
const std::vector<StatusCase>& StatusReplies() {
    static const std::vector<StatusCase> cases = {
        {"Verisign not found",
         "No match for \"FREE-EXAMPLE.COM\".\r\n>>> Last update of whois "
         "database: 2026-12-14T10:00:00Z <<<\r\n",
         "可注册"},
        {"CNNIC not found", "No matching record.\r\n", "可注册"},
        {"CNNIC rate limit", "Queried interval is too short.\r\n", "查询受限"},
        {"CNNIC access too fast", "Your access is too fast,please try again later.\r\n",
         "查询受限"},
        {"PIR (.org) not found", "NOT FOUND\r\n", "可注册"},
        {"PIR rate limit", "WHOIS LIMIT EXCEEDED - SEE WWW.PIR.ORG/WHOIS FOR DETAILS\r\n",
         "查询受限"},
        {"Donuts not found", "Domain not found.\r\n", "可注册"},
        {"DENIC (.de) registered: no dates published",
         "Domain: example.de\nNserver: a.iana-servers.net\nStatus: connect\n"
         "Changed: 2018-03-12T21:44:25+01:00\n",
         "", "connect"},
        {"DENIC free", "Domain: free-example.de\nStatus: free\n", "可注册", "free"},
        {"DENIC rate limit",
         "Your connection limit exceeded. Please slow down and try again later.\n", "查询受限"},
        {"JPRS not found", "No match!!\r\n", "可注册"},
        {"RIPN not found", "No entries found for the selected source(s).\n", "可注册"},
        {".it / .eu free", "Domain:             free-example.it\nStatus:             AVAILABLE\n",
         "可注册", "AVAILABLE"},
        // Phrases the program always read.
        {"old phrases", "Domain: x\r\nNo Match\r\n", "可注册"},
        {"no whois", ">>> No whois server <<<", "可注册"},
        {"lower-case phrase", "no match found", "可注册"},
        {"capitals of an old phrase only", "NO MATCH FOR X", ""},
        // A mend of the old substring search.
        {"label inside a line", "Notice: see the Creation Date: field\n", ""},
    };
    return cases;
}

TEST(ReadWhoisFacts, ReadsEachRegistrysFormat) {
    for (const auto& c : Replies()) {
        // No domain is passed, so the whole reply is read and no record is picked by name.
        const LookupFacts facts = ReadWhoisFacts(c.Reply);
        // Checked apart from the status word, because an empty word alone could not tell an
        // unclear answer from no answer.
        EXPECT_TRUE(facts.Answered) << c.Name;
        EXPECT_EQ(StatusWord(facts), c.Status) << c.Name;
        EXPECT_EQ(facts.Created, c.Created) << c.Name;
        EXPECT_EQ(facts.Expiry, c.Expiry) << c.Name;
        EXPECT_EQ(facts.Registrar, c.Registrar) << c.Name;
        // Compares the joined text, so the number of states and their order are checked as well as
        // their spelling.
        EXPECT_EQ(JoinedStates(facts), c.States) << c.Name;
    }
}

TEST(ReadWhoisFacts, RepliesWithoutFactsGiveTheirStatusAlone) {
    for (const auto& c : StatusReplies()) {
        const LookupFacts facts = ReadWhoisFacts(c.Reply);
        // A refusal for asking too fast also counts as answered: the server did reply, and
        // StatusWord turns that reply into the word for a limited query.
        EXPECT_TRUE(facts.Answered) << c.Name;
        EXPECT_EQ(StatusWord(facts), c.Status) << c.Name;
        EXPECT_EQ(JoinedStates(facts), c.States) << c.Name;
        // The joined text is empty only if all three facts are, so one comparison covers them.
        EXPECT_EQ(facts.Created + facts.Expiry + facts.Registrar, "") << c.Name;
    }
}

// Links this table to the date reader. The test above shows that these raw dates come out of the
// replies; this one shows that NormalisedDate can read each of them.
TEST(ReadWhoisFacts, DatesOfEveryFormatNormalise) {
    for (const auto& c : Replies()) {
        for (const std::string& date : {c.Created, c.Expiry}) {
            // A fact that a reply lacks is skipped, as an empty text normalises to an empty text
            // and would fail the length check.
            if (!date.empty()) {
                // A date that was read has the form 2030-08-13, which is 10 characters, and an
                // unreadable one has 0. Only the shape is checked here, not the day.
                EXPECT_EQ(NormalisedDate(date).size(), 10u) << c.Name << ": " << date;
            }
        }
    }
}

// No text must not be mistaken for a free name or an unclear answer; Answered false lets callers
// keep what they already know.
TEST(ReadWhoisFacts, AnEmptyReplyIsNoAnswer) {
    EXPECT_FALSE(ReadWhoisFacts("").Answered);
    // The reply ends at its first zero byte, and here that is the first character, so the
    // registrar line behind it does not count. The length of 14 carries the text past the zero
    // byte into the string.
    EXPECT_FALSE(ReadWhoisFacts(std::string("\0Registrar: x\n", 14)).Answered);
}

TEST(WhoisReferral, NamesTheRegistrarsServer) {
    // The indent before the label and the line end after the value are both stripped, so the
    // result can be used as a host name directly.
    EXPECT_EQ(WhoisReferral("   Registrar WHOIS Server: whois.markmonitor.com\r\n"),
              "whois.markmonitor.com");
    EXPECT_EQ(WhoisReferral("Registrar WHOIS Server: whois://whois.example.net/\r\n"),
              "whois.example.net");
    // An empty value means no referral. The line below must not be taken as the value, or
    // "Registrar: R" would be used as a server name.
    EXPECT_EQ(WhoisReferral("Registrar WHOIS Server: \r\nRegistrar: R\r\n"), "");
    // The plain registrar label begins with the same word but names no server, so it must not
    // match.
    EXPECT_EQ(WhoisReferral("Registrar: R\r\n"), "");
}

} // namespace
