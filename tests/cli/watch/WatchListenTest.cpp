// regsniper-cli watch run --listen: the health and metrics pages of the running service, behind
// a token, and the addresses and tokens refused before anything starts.
#include "support/CliRunner.h"
#include "support/FakeRdap.h"
#include "support/FakeSntpServer.h"
#include "support/ProgramDir.h"
#include "support/PrometheusText.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <csignal>
#include <regex>

using namespace regsniper;
using namespace regsniper::test;
using namespace std::chrono_literals;

namespace {

TEST(WatchListen, RefusesAnAddressOrTokenItCannotUse) {
    ProgramDir dir(kNoInterfaces);
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{"--listen", "0.0.0.0:9464"}, "needs --listen-token or the setting watch_listen_token"},
        {{"--listen", "192.168.1.5:9464"}, "is not loopback"},
        {{"--listen", "127.0.0.1"}, "--listen: expected HOST:PORT"},
        {{"--listen", "127.0.0.1:70000"}, "a port of 0 to 65535"},
        {{"--listen-token", "secret"}, "--listen-token goes with --listen"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"watch", "run"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto result = RunCli(args, 30s);
        EXPECT_EQ(result.ExitCode, 2) << c.args[1] << ": " << result.Err;
        EXPECT_NE(result.Err.find(c.says), std::string::npos) << result.Err;
        EXPECT_EQ(result.Err.find("secret"), std::string::npos) << "the token is never printed";
    }
}

TEST(WatchListen, TheRunningServiceServesHealthAndMetricsToTheTokenOnly) {
    FakeRdap rdap;
    FakeSntpServer clock;
    ProgramDir dir(kNoInterfaces);
    rdap.Route(dir.Path());
    rdap.Set("watched.com", RdapAnswer::PendingDelete);
    ASSERT_EQ(RunCli({"watch", "add", "watched.com", "--window", "00:00-23:59@Z"}).ExitCode, 0);

    const std::regex serving("health and metrics on http://127\\.0\\.0\\.1:(\\d+)/");
    int unauthorised = 0;
    int healthy = 0;
    std::string metrics;
    const auto run = RunCli(
        {"--set", "lookup_source=rdap", "--set", "ntp_server=" + clock.Address(), "--set",
         "watch_listen_token=from-the-setting", "watch", "run", "--listen", "127.0.0.1:0"},
        60s,
        [&](const ProgramResult& soFar) {
            std::smatch port;
            if (!std::regex_search(soFar.Err, port, serving)) {
                return false;
            }
            httplib::Client client("127.0.0.1", std::stoi(port[1]));
            if (auto bare = client.Get("/metrics")) {
                unauthorised = bare->status;
            }
            const httplib::Headers bearer = {{"Authorization", "Bearer from-the-setting"}};
            auto health = client.Get("/healthz", bearer);
            if (!health || health->status != 200) {
                return false; // until the first clock check has answered
            }
            healthy = health->status;
            if (auto page = client.Get("/metrics", bearer)) {
                metrics = page->body;
            }
            return true;
        },
        SIGTERM);
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(unauthorised, 401);
    EXPECT_EQ(healthy, 200);
    EXPECT_EQ(run.Err.find("from-the-setting"), std::string::npos);
    const PrometheusParse parse = ParsePrometheusText(metrics);
    ASSERT_TRUE(parse.Faults.empty()) << parse.Faults.front();
    EXPECT_EQ(parse.Samples.at("regsniper_watch_up"), 1);
    const double waitingOrPolling = parse.Samples.at("regsniper_watch_targets{state=\"waiting\"}") +
                                    parse.Samples.at("regsniper_watch_targets{state=\"polling\"}");
    EXPECT_EQ(waitingOrPolling, 1) << metrics;
    EXPECT_TRUE(parse.Samples.contains("regsniper_watch_clock_offset_seconds")) << metrics;
}

} // namespace
