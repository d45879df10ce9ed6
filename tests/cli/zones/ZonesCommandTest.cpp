// regsniper-cli zones fetch, diff and dropping against a loopback CZDS and WHOIS server: the
// output forms, the exit codes and the usage errors.
#include "core/zones/NameSetFile.h"
#include "support/CliRunner.h"
#include "support/FakeCzds.h"
#include "support/FakeRegistrar.h"
#include "support/FakeWhoisServer.h"
#include "support/GzipText.h"
#include "support/ProgramDir.h"
#include "support/TestCertificates.h"

#include <filesystem>

#include <gtest/gtest.h>

#include <ctime>

using namespace regsniper::test;

namespace {

std::string GzipZone(const std::vector<std::string>& names) {
    std::string text = "com.\t900\tin\tsoa\ta. b. 1 2 3 4 5\n";
    for (const std::string& name : names) {
        text += name + ".\t172800\tin\tns\tns1.example.net.\n";
    }
    return GzipText(text);
}

std::vector<std::string> With(const FakeCzds& czds, std::vector<std::string> command) {
    std::vector<std::string> args = {"--set", "czds_auth_url=" + czds.AuthUrl(),
                                     "--set", "czds_links_url=" + czds.LinksUrl(),
                                     "--set", "czds_username=user",
                                     "--set", "czds_password=pass"};
    args.insert(args.end(), command.begin(), command.end());
    return args;
}

TEST(ZonesCommand, FetchDiffAndDropping) {
    ProgramDir dir(kNoInterfaces);
    FakeCzds czds("user", "pass");
    czds.Approve("com", GzipZone({"gone.com", "kept.com"}));
    const auto first = RunCli(With(czds, {"zones", "fetch", "--zone", "com,net"}));
    EXPECT_EQ(first.ExitCode, 1) << "net is not approved";
    const std::string today = [] {
        char day[16];
        const std::time_t now = std::time(nullptr);
        std::strftime(day, sizeof day, "%Y-%m-%d", std::gmtime(&now));
        return std::string(day);
    }();
    EXPECT_EQ(first.Out, "com\t" + today + "\t2 names\n");
    EXPECT_NE(first.Err.find("net: not among the zones this account may download"),
              std::string::npos)
        << first.Err;
    EXPECT_EQ(RunCli(With(czds, {"zones", "fetch"})).Out, "com\t" + today + "\tkept\n");

    const auto oneDay = RunCli({"zones", "diff", "com"});
    EXPECT_EQ(oneDay.ExitCode, 1);
    EXPECT_NE(oneDay.Err.find("has no name set of two days"), std::string::npos) << oneDay.Err;

    // The next day, as tomorrow's fetch will see it: a day later on the clock is not to be had
    // here, so today's set is renamed to yesterday's and today's fetched again.
    const std::string folder = "zones/com/";
    std::rename((folder + today + ".names").c_str(), (folder + "2000-01-01.names").c_str());
    std::remove((folder + today + ".zone.gz").c_str());
    czds.Approve("com", GzipZone({"kept.com", "new.com"}));
    ASSERT_EQ(RunCli(With(czds, {"zones", "fetch"})).ExitCode, 0);
    const auto left = RunCli({"zones", "diff", "com"});
    EXPECT_EQ(left.ExitCode, 0) << left.Err;
    EXPECT_EQ(left.Out, "gone.com\n");
    EXPECT_EQ(RunCli({"zones", "diff", "com", "--added"}).Out, "new.com\n");
    EXPECT_EQ(RunCli({"zones", "diff", "com", "--day", "2000-01-01"}).ExitCode, 1);

    FakeWhoisServer whois(FakeWhoisServer::Reply(
        "Domain Name: GONE.COM\r\nUpdated Date: 2026-12-20T00:00:00Z\r\n"
        "Domain Status: redemptionPeriod https://icann.org/epp#redemptionPeriod\r\n"));
    const auto dropping =
        RunCli({"--set", "lookup_source=whois", "--set", "whois_server=127.0.0.1", "--set",
                "whois_port=" + std::to_string(whois.Port()), "zones", "dropping", "com"});
    EXPECT_EQ(dropping.ExitCode, 0) << dropping.Err;
    EXPECT_EQ(dropping.Out, "gone.com\t赎回期\t2027-01-24\n");
    EXPECT_EQ(dir.Read("domain/beian_2027-01-24.txt"), "gone.com\r\n");
}

// The names that left, asked at an RDAP server the bootstrap names: one in redemption, one
// already free, one renewed.
TEST(ZonesCommand, DroppingAsksRdapThroughTheBootstrap) {
    ProgramDir dir(kNoInterfaces);
    std::filesystem::create_directories("zones/com");
    for (const auto& [day, names] :
         {std::pair{"2027-01-01",
                    std::vector<std::string>{"free.com", "lapsed.com", "renewed.com"}},
          std::pair{"2027-01-02", std::vector<std::string>{}}}) {
        regsniper::NameSetWriter set(std::string("zones/com/") + day + ".names");
        for (const std::string& name : names) {
            ASSERT_TRUE(set.Add(name));
        }
        ASSERT_TRUE(set.Close());
    }
    FakeRegistrar rdap(FakeRegistrar::Tls::Trusted);
    rdap.SetScript([](const RecordedRequest& request, size_t) {
        if (request.Target == "/rdap/domain/lapsed.com") {
            return FakeReply::Text(R"({"objectClassName": "domain",
                "status": ["redemption period"],
                "events": [{"eventAction": "last changed", "eventDate": "2026-12-20T00:00:00Z"}]})");
        }
        if (request.Target == "/rdap/domain/free.com") {
            return FakeReply::Text("{}").WithStatus(404);
        }
        return FakeReply::Text(R"({"objectClassName": "domain", "status": ["active"]})");
    });
    dir.Write("own-bootstrap.json",
              R"({"services": [[["com"], [")" + rdap.Url("/rdap/") + R"("]]]})");
    const auto dropping = RunCli({"--set", "ca_file=" + TestCaFile(), "--set",
                                  "rdap_bootstrap_file=own-bootstrap.json", "--set",
                                  "lookup_rate_per_server=50", "zones", "dropping", "com"});
    EXPECT_EQ(dropping.ExitCode, 0) << dropping.Err;
    EXPECT_EQ(dropping.Out, "lapsed.com\t赎回期\t2027-01-24\n");
    EXPECT_NE(dropping.Err.find("3 names left, 3 answered, 1 on their way to deletion"),
              std::string::npos)
        << dropping.Err;
    EXPECT_EQ(dir.Read("domain/beian_2027-01-24.txt"), "lapsed.com\r\n");
}

TEST(ZonesCommand, UsageErrors) {
    ProgramDir dir(kNoInterfaces);
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"zones", "fetch", "--zone", ""},
                                               {"zones", "fetch", "--zone", "com,,net"},
                                               {"zones", "diff"},
                                               {"zones", "diff", "com", "--day", "04.01.2027"},
                                               {"zones", "dropping", "com", "--rate", "0"}}) {
        EXPECT_EQ(RunCli(args).ExitCode, 2) << args.back();
    }
    const auto noAccount = RunCli({"zones", "fetch"});
    EXPECT_EQ(noAccount.ExitCode, 1);
    EXPECT_NE(noAccount.Err.find("no CZDS account: set czds_username and czds_password"),
              std::string::npos)
        << noAccount.Err;
}

} // namespace
