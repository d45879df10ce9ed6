#include "core/snipe/SntpClient.h"

#include "support/FakeSntpServer.h"
#include "support/FakeWhoisServer.h"

#include <gtest/gtest.h>

using namespace regsniper;
using namespace regsniper::test;
using namespace std::chrono_literals;

namespace {

using Answer = FakeSntpServer::Answer;

TEST(SntpClientTest, MeasuresTheOffsetOfTheServersClock) {
    for (const auto offset : {1500ms, -250ms, 0ms}) {
        FakeSntpServer server(offset);
        const SntpResult result = QuerySntp(server.Address());
        ASSERT_EQ(result.Status, SntpStatus::Ok) << result.Error;
        // An offset read over a round trip is right to within half of it, however slow that was.
        const double measuredMs = std::chrono::duration<double, std::milli>(result.Offset).count();
        const double roundTripMs =
            std::chrono::duration<double, std::milli>(result.RoundTrip).count();
        EXPECT_NEAR(measuredMs, static_cast<double>(offset.count()), roundTripMs / 2 + 1.0);
        EXPECT_GE(result.RoundTrip.count(), 0);
    }
}

TEST(SntpClientTest, RefusesBadReplies) {
    const struct {
        Answer Fault;
        SntpStatus Status;
        const char* ErrorPart;
    } cases[] = {
        {Answer::KissOfDeath, SntpStatus::KissOfDeath, "kiss-of-death RATE"},
        {Answer::Short, SntpStatus::BadReply, "short reply: 40 bytes"},
        {Answer::WrongMode, SntpStatus::BadReply, "mode 3"},
        {Answer::WrongVersion, SntpStatus::BadReply, "version 7"},
        {Answer::Silence, SntpStatus::NoAnswer, "no answer within 1000 ms"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ErrorPart);
        // The server's clock is 40 ms off, so the zero Offset expected below shows that a refused
        // reply leaves no measurement behind.
        FakeSntpServer server(40ms, c.Fault);
        const SntpResult result = QuerySntp(server.Address());
        EXPECT_EQ(result.Status, c.Status);
        EXPECT_NE(result.Error.find(c.ErrorPart), std::string::npos) << result.Error;
        EXPECT_EQ(result.Offset.count(), 0);
        // One request per call: even silence is not followed by a retry.
        EXPECT_EQ(server.Queries(), 1);
    }
}

TEST(SntpClientTest, AReplyToAnotherRequestIsNotTrusted) {
    const auto now = std::chrono::system_clock::now();
    std::string reply(kSntpPacketSize, '\0');
    // Version 4, mode 4 (server): 4 << 3 | 4 = 0x24. With stratum 2 the header looks like an
    // ordinary answer, which leaves the unmatched originate time as the ground for refusal.
    reply[0] = (4 << 3) | 4;
    reply[1] = 2;
    reply[47] = 1; // some transmit time, originate left 0
    reply[39] = 1;
    EXPECT_EQ(ReadSntpReply(reply, ToNtpTime(now), now, now).Status, SntpStatus::BadReply);
}

TEST(SntpClientTest, RefusesServersThatAreNotAddresses) {
    // In order: empty, port missing, port above 65535, trailing garbage, bracket left open.
    for (const char* server : {"", "127.0.0.1:", "127.0.0.1:70000", "127.0.0.1:12x", "[::1"}) {
        EXPECT_EQ(QuerySntp(server).Status, SntpStatus::BadServer) << server;
    }
    // A port where nobody listens: the answer is an ICMP refusal or nothing.
    EXPECT_EQ(QuerySntp("127.0.0.1:" + std::to_string(UnusedLoopbackPort())).Status,
              SntpStatus::NoAnswer);
}

TEST(SntpClientTest, NtpTimeRoundTripsToTheMicrosecond) {
    const auto now = std::chrono::system_clock::now();
    const auto back = FromNtpTime(ToNtpTime(now));
    // Clock ticks and NTP's 2^-32 s fractions do not divide evenly, so a little rounding is
    // allowed.
    EXPECT_LE(std::chrono::abs(back - now), 1us);
    EXPECT_EQ(FormatClockOffset(12'400us), "+12 ms");
    EXPECT_EQ(FormatClockOffset(-3'000us), "-3 ms");
}

} // namespace
