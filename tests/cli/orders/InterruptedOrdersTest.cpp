// Ctrl-C while an order is in flight, for every command that orders: the first one launches
// nothing more and waits for the order's outcome (its reply may have bought the domain); a
// second one ends the wait at once and leaves the order ambiguous.
#include "support/CliRunner.h"
#include "support/FakeRegistrar.h"
#include "support/ProgramDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

using namespace regsniper;
using namespace regsniper::test;
using namespace std::chrono_literals;

namespace {

struct OrderingCommand {
    const char* Name;
    std::vector<std::string> Args;
    // On stderr once the command has taken the first Ctrl-C and waits for the order.
    const char* Waiting;
};

const OrderingCommand kCommands[] = {
    {"snipe", {"snipe", "--domain", "held.com", "--interval", "86400000"}, "任务1退出"},
    {"batch", {"batch", "held.com", "--passes", "2", "--interval", "86400000"}, "退出"},
    {"register",
     {"register", "--interface", "one", "held.com"},
     "waiting for the order in flight (Ctrl-C again leaves it ambiguous)"},
};

// The states of the journal's orders, newest first.
std::vector<std::string> OrderStates() {
    const auto listed = RunCli({"orders", "--json"});
    EXPECT_EQ(listed.ExitCode, 0) << listed.Err;
    std::vector<std::string> states;
    std::istringstream lines(listed.Out);
    for (std::string line; std::getline(lines, line);) {
        states.push_back(nlohmann::json::parse(line)["state"]);
    }
    return states;
}

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

} // namespace

TEST(InterruptedOrders, TheFirstCtrlCWaitsForTheOrderInFlightAndJournalsItsOutcome) {
    for (const OrderingCommand& command : kCommands) {
        SCOPED_TRACE(command.Name);
        FakeRegistrar registrar;
        registrar.SetReply(FakeReply::Text("OK").UntilReleased());
        ProgramDir dir({RegistrarInterface(registrar, "one", "OK", "ERR")});
        const auto result =
            RunCli(command.Args, 60s,
                   {[&](const ProgramResult&) { return registrar.RequestCount() >= 1; },
                    // The reply comes only once the command has taken the Ctrl-C and waits for it.
                    [&](const ProgramResult& soFar) {
                        if (Contains(soFar.Err, command.Waiting)) {
                            registrar.ReleaseHeld();
                        }
                        return false;
                    }});
        EXPECT_EQ(result.ExitCode, 130) << result.Err;
        EXPECT_EQ(registrar.RequestCount(), 1u) << "nothing launched after Ctrl-C";
        EXPECT_EQ(OrderStates(), std::vector<std::string>{"success"}) << result.Err;
    }
}

// The registrar never answers and the send time-out is far off: only the second Ctrl-C can end
// the command before the test's time limit kills it.
TEST(InterruptedOrders, ASecondCtrlCEndsTheWaitAtOnceAndLeavesTheOrderAmbiguous) {
    for (const OrderingCommand& command : kCommands) {
        SCOPED_TRACE(command.Name);
        FakeRegistrar registrar;
        registrar.SetReply(FakeReply::Hang());
        ProgramDir dir({RegistrarInterface(registrar, "one", "OK", "ERR")});
        const auto result = RunCli(
            command.Args, 60s,
            {[&](const ProgramResult&) { return registrar.RequestCount() >= 1; },
             [&](const ProgramResult& soFar) { return Contains(soFar.Err, command.Waiting); }});
        EXPECT_EQ(result.ExitCode, 130) << result.Err;
        EXPECT_EQ(OrderStates(), std::vector<std::string>{"ambiguous"}) << result.Err;
    }
}
