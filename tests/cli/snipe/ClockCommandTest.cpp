#include "support/CliRunner.h"
#include "support/FakeSntpServer.h"
#include "support/ProgramDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace regsniper::test;
using namespace std::chrono_literals;

namespace {} // namespace

TEST(ClockCommand, PrintsTheMeasuredOffsetAndRoundTrip) {
    ProgramDir dir(kNoInterfaces);
    FakeSntpServer server(250ms);
    const auto result = RunCli({"--set", "ntp_server=" + server.Address(), "clock"});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    ASSERT_EQ(result.Out.rfind("server: " + server.Address() + "\noffset: +", 0), 0u) << result.Out;
    const size_t offsetAt = result.Out.find("offset: ") + 8;
    const std::string roundTripLabel = " ms\nround trip: ";
    const size_t roundTripAt = result.Out.find(roundTripLabel);
    ASSERT_NE(roundTripAt, std::string::npos) << result.Out;
    // An offset read over a round trip is right to within half of it, however slow that was.
    const double roundTrip =
        std::strtod(result.Out.c_str() + roundTripAt + roundTripLabel.size(), nullptr);
    EXPECT_NEAR(std::strtod(result.Out.c_str() + offsetAt, nullptr), 250.0, roundTrip / 2 + 1.0)
        << result.Out;
}

TEST(ClockCommand, SaysSoWithoutAServerOrAnAnswer) {
    ProgramDir dir(kNoInterfaces);
    const auto unset = RunCli({"clock"});
    EXPECT_EQ(unset.ExitCode, 0);
    EXPECT_EQ(unset.Out, "no clock check: the ntp_server setting is empty\n");

    FakeSntpServer silent(0ms, FakeSntpServer::Answer::Silence);
    const auto quiet = RunCli({"--set", "ntp_server=" + silent.Address(), "clock"});
    EXPECT_EQ(quiet.ExitCode, 1);
    EXPECT_EQ(quiet.Out, "server: " + silent.Address() + "\n");
    EXPECT_EQ(quiet.Err,
              "clock check failed: " + silent.Address() + ": no answer within 1000 ms\n");
}
