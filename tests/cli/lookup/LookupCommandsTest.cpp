// regsniper-cli whois, check and rdap-bootstrap against servers on 127.0.0.1.
#include "support/CliRunner.h"
#include "support/FakeFileServer.h"
#include "support/FakeRegistrar.h"
#include "support/FakeWhoisServer.h"
#include "support/ProgramDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

using namespace regsniper::test;
using namespace std::chrono_literals;

namespace {

// Runs the lookup commands through RunCli against local fakes and compares exit code, output and
// what the fakes were asked. WhoisAt puts the address and port of a fake WHOIS server in front of
// a command's words, so the settings precede the command name. A test first creates its
// ProgramDir, then starts the fake and loads its replies, and only then runs the program. Replies
// given to Push are served before the one given to the constructor, which answers once the pushed
// ones are used up.
std::vector<std::string> WhoisAt(const FakeWhoisServer& server, std::vector<std::string> command) {
    std::vector<std::string> args = {"--set", "whois_server=127.0.0.1", "--set",
                                     "whois_port=" + std::to_string(server.Port())};
    args.insert(args.end(), command.begin(), command.end());
    return args;
}

TEST(WhoisCommand, PrintsTheFactsTrimmedWithDaysAndTheEstimate) {
    ProgramDir dir(kNoInterfaces);
    FakeWhoisServer server(FakeWhoisServer::Reply(
        "   Domain Name: LAPSED.COM\r\n   Updated Date: 2026-11-20T10:00:00Z\r\n"
        "   Creation Date: 15-Sep-1997\r\n   Registry Expiry Date: 2026-10-01T00:00:00Z\r\n"
        "   Registrar: Example Registrar, Inc.\r\n"
        "   Domain Status: redemptionPeriod https://icann.org/epp#redemptionPeriod\r\n"));
    const auto json =
        RunCli(WhoisAt(server, {"whois", "lapsed.com", "--source", "whois", "--json"}));
    ASSERT_EQ(json.ExitCode, 0) << json.Err;
    EXPECT_EQ(nlohmann::ordered_json::parse(json.Out),
              nlohmann::ordered_json::parse(R"({"RegStatus": "Example Registrar, Inc.",
                  "Status": "赎回期", "ExpiryDate": "2026-10-01T00:00:00Z",
                  "RegisteredDate": "15-Sep-1997", "DomainStatus": "redemptionPeriod",
                  "ExpiryDay": "2026-10-01", "RegisteredDay": "1997-09-15",
                  "DropDate": "2026-12-25", "Source": "whois", "DropDatePassed": true})"));
    EXPECT_EQ(server.Queries(), std::vector<std::string>{"lapsed.com\r\n"});

    server.Push(FakeWhoisServer::Reply("No match for \"FREE.COM\"\n"));
    const auto text =
        RunCli(WhoisAt(server, {"--set", "lookup_source=whois", "whois", "free.com"}));
    EXPECT_EQ(text.ExitCode, 0);
    EXPECT_EQ(text.Out, "RegStatus:\nStatus:可注册\nExpiryDate:\nRegisteredDate:\nDomainStatus:\n"
                        "ExpiryDay:\nRegisteredDay:\nDropDate:\nSource:whois\n");
}

TEST(WhoisCommand, AsksRdapThroughTheBootstrapFile) {
    ProgramDir dir(kNoInterfaces);
    FakeRegistrar rdap(FakeRegistrar::Tls::Trusted);
    rdap.SetReply(FakeReply::Text(R"({"objectClassName": "domain", "status": ["active"],
        "events": [{"eventAction": "registration", "eventDate": "2001-02-03T00:00:00Z"}],
        "entities": [{"roles": ["registrar"],
                      "vcardArray": ["vcard", [["fn", {}, "text", "RDAP Registrar"]]]}]})"));
    // The file maps the suffix test to the fake's base address. The lookup appends
    // domain/name.test to that base, which gives the target checked below.
    dir.Write("own-bootstrap.json",
              R"({"services": [[["test"], [")" + rdap.Url("/rdap/") + R"("]]]})");
    // No --source is given, so this also shows that RDAP answers without being asked for. The
    // fake's certificate comes from the test CA, hence ca_file.
    const auto result =
        RunCli({"--set", "ca_file=" + TestCaFile(), "--set",
                "rdap_bootstrap_file=own-bootstrap.json", "whois", "name.test", "--json"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    const auto facts = nlohmann::json::parse(result.Out);
    EXPECT_EQ(facts["Source"], "rdap");
    EXPECT_EQ(facts["RegStatus"], "RDAP Registrar");
    EXPECT_EQ(facts["RegisteredDay"], "2001-02-03");
    EXPECT_EQ(rdap.Requests().at(0).Target, "/rdap/domain/name.test");

    const auto usage = RunCli({"whois", "name.test", "--source", "dns"});
    EXPECT_EQ(usage.ExitCode, 2);
}

// An empty domain asks no server: it is a usage error like a missing one.
TEST(WhoisCommand, AnEmptyDomainIsAUsageError) {
    ProgramDir dir(kNoInterfaces);
    FakeWhoisServer server(FakeWhoisServer::Reply("Registrar: R\r\n"));
    for (const char* domain : {"", "  "}) {
        const auto result = RunCli(WhoisAt(server, {"whois", domain, "--source", "whois"}));
        EXPECT_EQ(result.ExitCode, 2) << "'" << domain << "'";
        EXPECT_NE(result.Err.find("whois needs a domain"), std::string::npos) << result.Err;
        EXPECT_NE(result.Err.find("\nusage: regsniper-cli "), std::string::npos) << result.Err;
    }
    EXPECT_TRUE(server.Queries().empty());
}

TEST(CheckCommand, PrintsOneLinePerDomainInListOrder) {
    ProgramDir dir(kNoInterfaces);
    // Four queries are expected: taken.com gets the first pushed reply, limited.cn the refusal,
    // and the repeat for limited.cn and the query for free.net both get this default.
    FakeWhoisServer server(FakeWhoisServer::Reply("No match for \"X\"\r\n"));
    server.Push(FakeWhoisServer::Reply("Registrar: R\r\nCreation Date: 2001-02-03T00:00:00Z\r\n"
                                       "Registry Expiry Date: 13-Aug-2030\r\n"));
    server.Push(FakeWhoisServer::Reply("Queried interval is too short.\r\n"));
    // CRLF ends, an empty line and padding around a name must all be dropped before the lookup.
    dir.Write("list.txt", "taken.com\r\n\r\n  limited.cn \r\nfree.net\r\n");
    // A backoff of 0 keeps the repeat after the refusal from slowing the test.
    const auto result = RunCli(WhoisAt(server, {"--set", "lookup_backoff_seconds=0", "check",
                                                "list.txt", "--source", "whois", "--rate", "100"}));
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out, "taken.com\t已注册\t2001-02-03\t2030-08-13\t\n"
                          "limited.cn\t可注册\t\t\t\n"
                          "free.net\t可注册\t\t\t\n");
    EXPECT_EQ(server.Queries().size(), 4u) << "the limited name was asked again";
}

TEST(CheckCommand, ANameWithoutAnAnswerFailsTheCheck) {
    ProgramDir dir(kNoInterfaces);
    dir.Write("list.txt", "a.com\n");
    // Nothing listens on this port, so the connection itself fails and no reply text is involved.
    const auto result = RunCli({"--set", "whois_server=127.0.0.1", "--set",
                                "whois_port=" + std::to_string(UnusedLoopbackPort()), "check",
                                "list.txt", "--json", "--source", "whois"});
    // The failed name still gets its line in the output. The exit code is 1 for a lookup or a list
    // that fails, and 2 for a rate outside the range.
    EXPECT_EQ(result.ExitCode, 1);
    const auto line = nlohmann::json::parse(result.Out);
    EXPECT_EQ(line["Status"], "查询失败");
    EXPECT_NE(line["Error"].get<std::string>().find("cannot connect"), std::string::npos);
    EXPECT_EQ(RunCli({"check", "missing.txt"}).ExitCode, 1);
    EXPECT_EQ(RunCli({"check", "list.txt", "--rate", "0"}).ExitCode, 2);
}

TEST(RdapBootstrapCommand, UpdatesTheOwnFileFromTheSetAddress) {
    ProgramDir dir(kNoInterfaces);
    FakeFileServer files;
    files.Serve("/dns.json", R"({"publication": "2026-12-01T00:00:00Z",
        "services": [[["com", "net"], ["https://rdap.example/"]]]})");
    // Two ways to fail: a page that arrives but is not JSON, and a server error with an empty
    // body.
    files.Serve("/broken.json", "<html>maintenance</html>");
    files.Serve("/gone.json", "", 500);
    const auto shipped = RunCli({"rdap-bootstrap", "show"});
    EXPECT_EQ(shipped.ExitCode, 0);
    EXPECT_EQ(shipped.Out.rfind("publication:2021-05-11T21:00:02Z\n", 0), 0u) << shipped.Out;

    const auto update = RunCli(
        {"--set", "rdap_bootstrap_url=" + files.Url("/dns.json"), "rdap-bootstrap", "update"});
    EXPECT_EQ(update.ExitCode, 0) << update.Err;
    // Suffixes are counted, not service entries: com and net share one entry and count as 2.
    EXPECT_EQ(update.Out, "publication:2026-12-01T00:00:00Z\nsuffixes:2\n");
    const std::string fetched = dir.Read("rdap_dns.json");
    // The same two lines from show prove that it now reads the fetched file and no longer the
    // shipped data.
    EXPECT_EQ(RunCli({"rdap-bootstrap", "show"}).Out, update.Out);

    for (const char* bad : {"/broken.json", "/gone.json"}) {
        const auto refused =
            RunCli({"--set", "rdap_bootstrap_url=" + files.Url(bad), "rdap-bootstrap", "update"});
        EXPECT_EQ(refused.ExitCode, 1) << bad;
        EXPECT_FALSE(refused.Err.empty()) << bad;
        // Comparing the full content also catches a file that was truncated or partly overwritten
        // before the download was checked.
        EXPECT_EQ(dir.Read("rdap_dns.json"), fetched) << "the good file stays";
    }
}

} // namespace
