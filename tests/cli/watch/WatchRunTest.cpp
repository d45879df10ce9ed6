// regsniper-cli watch: the service run until a signal, killed with an order in flight and run
// again (nothing is ordered twice), and watch status telling what the running one does.
#include "support/CliRunner.h"
#include "support/FakeRdap.h"
#include "support/FakeRegistrar.h"
#include "support/ProgramDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <sstream>

using namespace regsniper;
using namespace regsniper::test;
using namespace std::chrono_literals;

namespace {

const std::vector<std::string> kFast = {"--set", "lookup_source=rdap",
                                        "--set", "watch_poll_ms=100",
                                        "--set", "lookup_rate_per_server=0"};

std::vector<std::string> With(std::vector<std::string> args) {
    args.insert(args.begin(), kFast.begin(), kFast.end());
    return args;
}

std::vector<nlohmann::json> JsonLines(const std::string& text) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(nlohmann::json::parse(line, nullptr, false));
    }
    return lines;
}

bool SaysState(const std::string& out, const std::string& domain, const std::string& state) {
    for (const auto& line : JsonLines(out)) {
        if (line.is_object() && line.value("event", "") == "target_changed" &&
            line.value("domain", "") == domain && line.value("state", "") == state) {
            return true;
        }
    }
    return false;
}

TEST(WatchRun, KilledWithAnOrderInFlightAndRunAgainItOrdersNothingTwice) {
    FakeRdap rdap;
    FakeRegistrar registrar;
    registrar.SetReply(FakeReply::Hang()); // the order arrives; its reply never comes
    ApiInfo api = RegistrarInterface(registrar, "one", "OK", "ERR");
    api.Options.RegistrarName = "Our Registrar";
    ProgramDir dir({api});
    rdap.Route(dir.Path());
    rdap.Set("drop.com", RdapAnswer::Free);
    ASSERT_EQ(RunCli({"watch", "add", "drop.com", "--window", "00:00-23:59@Z"}).ExitCode, 0);

    const auto killed = RunCli(
        With({"watch", "run"}), 60s,
        [&](const ProgramResult&) { return registrar.RequestCount() >= 1; }, SIGKILL);
    EXPECT_EQ(killed.ExitCode, -1);
    ASSERT_EQ(registrar.RequestCount(), 1u);

    // The order bought it: the registry now says so.
    rdap.Set("drop.com", RdapAnswer::Registered, "Our Registrar");
    ProgramResult status;
    const auto again = RunCli(
        With({"watch", "run", "--json"}), 60s,
        [&](const ProgramResult& soFar) {
            if (!SaysState(soFar.Out, "drop.com", "won")) {
                return false;
            }
            status = RunCli({"watch", "status", "--json"});
            return true;
        },
        SIGTERM);
    EXPECT_EQ(again.ExitCode, 0) << again.Err;
    EXPECT_EQ(registrar.RequestCount(), 1u) << "nothing was ordered a second time";

    EXPECT_EQ(status.ExitCode, 0) << "a watcher runs: " << status.Err;
    const auto shown = nlohmann::json::parse(status.Out, nullptr, false);
    ASSERT_TRUE(shown.is_object()) << status.Out;
    EXPECT_TRUE(shown.value("running", false));
    ASSERT_EQ(shown["targets"].size(), 1u);
    EXPECT_EQ(shown["targets"][0]["domain"], "drop.com");

    const auto orders = JsonLines(RunCli({"orders", "--json"}).Out);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0]["state"], "ambiguous");
    EXPECT_EQ(orders[0]["resolution"], "won");

    const auto after = RunCli({"watch", "status"});
    EXPECT_EQ(after.ExitCode, 1) << "no watcher runs now";
    EXPECT_NE(after.Out.find("not running"), std::string::npos);
}

// SIGTERM (systemd's stop) while an order is in flight: its reply is waited for and journaled,
// then the service ends with 0.
TEST(WatchRun, StoppedWithAnOrderInFlightItWaitsForTheReply) {
    FakeRdap rdap;
    FakeRegistrar registrar;
    registrar.SetReply(FakeReply::Text("OK").WithDelay(1500ms));
    ProgramDir dir({RegistrarInterface(registrar, "one", "OK", "ERR")});
    rdap.Route(dir.Path());
    rdap.Set("slow.com", RdapAnswer::Free);
    ASSERT_EQ(RunCli({"watch", "add", "slow.com"}).ExitCode, 0);

    const auto stopped = RunCli(
        With({"watch", "run", "--json"}), 60s,
        [&](const ProgramResult&) { return registrar.RequestCount() >= 1; }, SIGTERM);
    EXPECT_EQ(stopped.ExitCode, 0) << stopped.Err;
    EXPECT_TRUE(SaysState(stopped.Out, "slow.com", "won")) << stopped.Out;
    const auto orders = JsonLines(RunCli({"orders", "--json"}).Out);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0]["state"], "success");
    EXPECT_EQ(registrar.RequestCount(), 1u);
}

} // namespace
