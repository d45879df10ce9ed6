// The clock check of the scheduled start: one SNTP query (RFC 4330) over UDP that measures how
// far the local real-time clock is off a time server.
#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace regsniper {

inline constexpr int kSntpPort = 123;
inline constexpr std::chrono::milliseconds kSntpTimeout{1000};
inline constexpr size_t kSntpPacketSize = 48;

// Time as the protocol carries it: seconds since 1900 in the high 32 bits, a binary fraction of
// a second in the low ones.
uint64_t ToNtpTime(std::chrono::system_clock::time_point point);
std::chrono::system_clock::time_point FromNtpTime(uint64_t ntp);

enum class SntpStatus {
    Ok,
    BadServer,   // the name does not resolve or the port is not a number
    NoAnswer,    // nothing came back within the time-out
    BadReply,    // short, not a server reply, wrong version, not synchronised, not ours
    KissOfDeath, // stratum 0: the server refuses to serve us (its code is in the error)
};

struct SntpResult {
    SntpStatus Status = SntpStatus::NoAnswer;
    std::string Error;
    // True time minus local time: positive when the local clock is behind.
    std::chrono::microseconds Offset{0};
    std::chrono::microseconds RoundTrip{0};
};

// Checks a reply to the request sent with transmit time `sentNtp`, received at `arrival`, and
// works out offset and round trip from its four times.
SntpResult ReadSntpReply(std::string_view reply, uint64_t sentNtp,
                         std::chrono::system_clock::time_point sentAt,
                         std::chrono::system_clock::time_point arrival);

// Sends one query to `server` ("host" or "host:port", "[v6]:port") and waits up to `timeout`
// for its answer.
SntpResult QuerySntp(std::string_view server, std::chrono::milliseconds timeout = kSntpTimeout);

// "+12 ms" / "-3 ms", as the clock check reports an offset.
std::string FormatClockOffset(std::chrono::microseconds offset);

} // namespace regsniper
