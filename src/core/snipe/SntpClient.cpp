#include "core/snipe/SntpClient.h"

#include "core/platform/Sockets.h"
#include "core/text/Numbers.h"

#include <cstdio>

namespace regsniper {

namespace {

using namespace std::chrono;

constexpr uint64_t kUnixEpochInNtp = 2'208'988'800; // seconds from 1900 to 1970
constexpr uint8_t kVersion = 4;
constexpr uint8_t kClientMode = 3;
constexpr uint8_t kServerMode = 4;
constexpr uint8_t kAlarm = 3; // leap indicator: the server's clock is not synchronised

// The cast to uint8_t keeps a byte of 0x80 or more from spreading its sign over the bytes already
// read where char is signed. The caller must make sure that at + count lies within bytes.
uint64_t ReadBigEndian(std::string_view bytes, size_t at, size_t count) {
    uint64_t value = 0;
    for (size_t i = 0; i < count; ++i) {
        value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    }
    return value;
}

void WriteBigEndian(std::array<char, kSntpPacketSize>& bytes, size_t at, uint64_t value) {
    for (size_t i = 0; i < 8; ++i) {
        bytes[at + 7 - i] = static_cast<char>(value & 0xff);
        value >>= 8;
    }
}

SntpResult Failure(SntpStatus status, std::string error) {
    SntpResult result;
    result.Status = status;
    result.Error = std::move(error);
    return result;
}

// Splits "host", "host:port", "[v6]" or "[v6]:port"; a bare v6 literal keeps the default port.
bool SplitServer(std::string_view server, std::string& host, std::string& port) {
    port = std::to_string(kSntpPort);
    std::string_view rest;
    if (!server.empty() && server.front() == '[') {
        const size_t close = server.find(']');
        if (close == std::string_view::npos) {
            return false;
        }
        host = server.substr(1, close - 1);
        rest = server.substr(close + 1);
    } else if (server.find(':') != server.rfind(':')) {
        // Several colons without brackets mean a v6 literal, so none of them is taken for the port
        // separator.
        host = server;
    } else {
        const size_t colon = server.find(':');
        host = server.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : server.substr(colon);
    }
    if (!rest.empty()) {
        rest.remove_prefix(1);
        const int32_t number = ReadNumber(rest);
        // Comparing with the number written back accepts only the plain decimal form, whatever
        // ReadNumber makes of the text: "0123" is refused because 123 is written "123", and
        // "host:" because nothing follows its colon.
        if (rest.empty() || number < 1 || number > 65535 || std::to_string(number) != rest) {
            return false;
        }
        port = rest;
    }
    return !host.empty();
}

struct AddressList {
    addrinfo* First = nullptr;
    ~AddressList() {
        if (First != nullptr) {
            freeaddrinfo(First);
        }
    }
};

} // namespace

// Nanoseconds below one second fit in 30 bits, so they can be shifted up by 32 before the division
// without overflowing. Half a second gives 500,000,000 * 2^32 / 1,000,000,000 = 2^31, the top bit
// of the low word.
uint64_t ToNtpTime(system_clock::time_point point) {
    const auto since = point.time_since_epoch();
    const auto whole = duration_cast<seconds>(since);
    const auto fraction = duration_cast<nanoseconds>(since - whole).count();
    return ((static_cast<uint64_t>(whole.count()) + kUnixEpochInNtp) << 32) |
           ((static_cast<uint64_t>(fraction) << 32) / 1'000'000'000);
}

// Both conversions cut the fraction, so a time sent to NTP form and back may come out slightly
// earlier. Replies must therefore be matched by the raw 64-bit value.
system_clock::time_point FromNtpTime(uint64_t ntp) {
    const auto wholeSeconds =
        static_cast<int64_t>(ntp >> 32) - static_cast<int64_t>(kUnixEpochInNtp);
    const auto fraction = static_cast<int64_t>(((ntp & 0xffffffffu) * 1'000'000'000) >> 32);
    return system_clock::time_point(
        duration_cast<system_clock::duration>(seconds(wholeSeconds) + nanoseconds(fraction)));
}

SntpResult ReadSntpReply(std::string_view reply, uint64_t sentNtp, system_clock::time_point sentAt,
                         system_clock::time_point arrival) {
    if (reply.size() < kSntpPacketSize) {
        return Failure(SntpStatus::BadReply,
                       "short reply: " + std::to_string(reply.size()) + " bytes");
    }
    // The first byte packs leap (2 bits), version (3) and mode (3): 0x24 is 00 100 100, so leap 0,
    // version 4, mode 4.
    const auto first = static_cast<uint8_t>(reply[0]);
    const int leap = first >> 6;
    const int version = (first >> 3) & 7;
    const int mode = first & 7;
    const int stratum = static_cast<uint8_t>(reply[1]);
    if (mode != kServerMode) {
        return Failure(SntpStatus::BadReply, "not a server reply: mode " + std::to_string(mode));
    }
    if (version < 3 || version > kVersion) {
        return Failure(SntpStatus::BadReply, "unsupported version " + std::to_string(version));
    }
    // Tested before the leap indicator, because a kiss-of-death reply normally carries the alarm
    // value too and would otherwise lose its code to the "not synchronised" error.
    if (stratum == 0) {
        std::string code(reply.substr(12, 4));
        return Failure(SntpStatus::KissOfDeath, "the server refuses (kiss-of-death " + code + ")");
    }
    if (leap == kAlarm || stratum > 15) {
        return Failure(SntpStatus::BadReply, "the server's clock is not synchronised");
    }
    const uint64_t originate = ReadBigEndian(reply, 24, 8);
    const uint64_t received = ReadBigEndian(reply, 32, 8);
    const uint64_t transmitted = ReadBigEndian(reply, 40, 8);
    // A server copies the request's transmit time into these bytes, so the value identifies the
    // request: a late answer to an earlier query fails here.
    if (originate != sentNtp) {
        return Failure(SntpStatus::BadReply, "the reply answers another request");
    }
    if (received == 0 || transmitted == 0) {
        return Failure(SntpStatus::BadReply, "the reply carries no time");
    }
    // RFC 4330: offset ((T2 - T1) + (T3 - T4)) / 2, round trip (T4 - T1) - (T3 - T2).
    const auto t2 = FromNtpTime(received);
    const auto t3 = FromNtpTime(transmitted);
    SntpResult result;
    result.Status = SntpStatus::Ok;
    // With T1 = 0, T2 = 110, T3 = 112 and T4 = 20 ms the offset is (110 + 92) / 2 = 101 ms and the
    // round trip 20 - 2 = 18 ms. The halving assumes that both directions take equally long.
    result.Offset = duration_cast<microseconds>(((t2 - sentAt) + (t3 - arrival)) / 2);
    result.RoundTrip = duration_cast<microseconds>((arrival - sentAt) - (t3 - t2));
    return result;
}

SntpResult QuerySntp(std::string_view server, milliseconds timeout) {
    std::string host;
    std::string port;
    if (!SplitServer(server, host, port)) {
        return Failure(SntpStatus::BadServer, "not a server: \"" + std::string(server) + "\"");
    }
    StartSockets();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    AddressList addresses;
    const int looked = getaddrinfo(host.c_str(), port.c_str(), &hints, &addresses.First);
    if (looked != 0) {
        return Failure(SntpStatus::BadServer, host + ": " + gai_strerror(looked));
    }
    const addrinfo* address = addresses.First;
    const UniqueSocket socket(OpenSocket(address->ai_family, address->ai_socktype, 0));
    if (!socket.Valid()) {
        return Failure(SntpStatus::NoAnswer, "no socket for the query");
    }
    // A connected datagram socket only hears that server.
    if (connect(socket.Get(), address->ai_addr, static_cast<socklen_t>(address->ai_addrlen)) != 0) {
        return Failure(SntpStatus::NoAnswer, std::string(server) + ": cannot be reached");
    }
    std::array<char, kSntpPacketSize> request{};
    request[0] = static_cast<char>((kVersion << 3) | kClientMode);
    const auto sentAt = system_clock::now();
    const uint64_t sentNtp = ToNtpTime(sentAt);
    WriteBigEndian(request, 40, sentNtp);
    if (SendBytes(socket.Get(), request.data(), request.size()) !=
        static_cast<long>(request.size())) {
        return Failure(SntpStatus::NoAnswer, std::string(server) + ": the query was not sent");
    }
    std::array<char, 512> reply{};
    if (WaitReadable(socket.Get(), timeout) != SocketWait::Ready) {
        return Failure(SntpStatus::NoAnswer, std::string(server) + ": no answer within " +
                                                 std::to_string(timeout.count()) + " ms");
    }
    const long got = ReceiveBytes(socket.Get(), reply.data(), reply.size());
    const auto arrival = system_clock::now();
    if (got < 0) {
        return Failure(SntpStatus::NoAnswer, std::string(server) + ": no answer (refused)");
    }
    return ReadSntpReply(std::string_view(reply.data(), static_cast<size_t>(got)), sentNtp, sentAt,
                         arrival);
}

// The cast cuts toward zero: -1500 µs shows as "-1 ms" and 900 µs as "+0 ms".
std::string FormatClockOffset(microseconds offset) {
    const auto ms = duration_cast<milliseconds>(offset).count();
    char text[32];
    std::snprintf(text, sizeof text, "%+lld ms", static_cast<long long>(ms));
    return text;
}

} // namespace regsniper
