#include "core/lookup/Whois.h"
#include "core/platform/Sockets.h"
#include "core/runtime/ThreadRegistry.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace regsniper {

namespace {
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Long waits are cut into slices so that the program's stop is noticed at once.
constexpr milliseconds kStopSlice{50};
constexpr size_t kBufferSize = 102400;

enum class Direction { Read, Write };

// Waits until the socket is ready in `direction` (or has an error or hang-up, which the next
// call reports), the time-out passes, or the program stops.
bool WaitFor(NativeSocket socket, Direction direction, milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!Threads().Stopping()) {
        // Rounded up, so that a wait never ends before its time.
        const auto left = std::chrono::ceil<milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        const milliseconds slice = std::min(left, kStopSlice);
        const SocketWait ready = direction == Direction::Read ? WaitReadable(socket, slice)
                                                              : WaitWritable(socket, slice);
        if (ready != SocketWait::TimedOut) {
            return ready == SocketWait::Ready;
        }
    }
    return false;
}

// The first IPv4 address of `name`. The system resolver bounds this wait with its own
// time-outs; it is the one wait of the exchange that the program's stop cannot cut short.
bool ResolveIpv4(const std::string& name, sockaddr_in& address) {
    StartSockets();
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0) {
        return false;
    }
    bool resolved = false;
    for (const addrinfo* entry = found; entry != nullptr && !resolved; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET && entry->ai_addrlen >= sizeof(sockaddr_in)) {
            std::memcpy(&address, entry->ai_addr, sizeof(sockaddr_in));
            resolved = true;
        }
    }
    freeaddrinfo(found);
    return resolved;
}

// Connects without blocking beyond the time-out or the program's stop; the socket stays
// non-blocking afterwards and every later wait goes through WaitFor.
bool Connect(NativeSocket socket, sockaddr_in address, milliseconds timeout) {
    if (!SetNonBlocking(socket)) {
        return false;
    }
    if (connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        return true;
    }
    if (!SocketConnectPending() || !WaitFor(socket, Direction::Write, timeout)) {
        return false;
    }
    int error = 0;
    socklen_t length = sizeof error;
    return getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) ==
               0 &&
           error == 0;
}
} // namespace

std::string WhoisExchange(const std::string& server, const std::string& query,
                          const WhoisConnection& how) {
    const UniqueSocket socket(OpenSocket(AF_INET, SOCK_STREAM, 0));
    if (!socket.Valid()) {
        return "INVALID_SOCKET";
    }
    if (!SetSocketTimeout(socket.Get(), SO_SNDTIMEO, how.Timeout)) {
        return "SNDTIMEO_ERROR";
    }
    if (!SetSocketTimeout(socket.Get(), SO_RCVTIMEO, how.Timeout)) {
        return "RCTIMEO_ERROR";
    }
    sockaddr_in address{};
    if (!ResolveIpv4(server, address)) {
        return "Connect_Error";
    }
    address.sin_port = htons(static_cast<uint16_t>(how.Port));
    if (!Connect(socket.Get(), address, how.Timeout)) {
        return "Connect_Error";
    }
    if (WaitFor(socket.Get(), Direction::Write, how.Timeout)) {
        // One send; a short or failed send simply gets no answer.
        (void)SendBytes(socket.Get(), query.data(), query.size());
    }
    // Registries send long replies in several pieces: read until the server closes, the buffer
    // is full or the time-out has passed since the query went out.
    const auto deadline = Clock::now() + how.Timeout;
    std::string reply;
    std::vector<char> piece(kBufferSize);
    while (reply.size() < kBufferSize - 1) {
        const auto left = std::chrono::ceil<milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || !WaitFor(socket.Get(), Direction::Read, left)) {
            break;
        }
        const long received =
            ReceiveBytes(socket.Get(), piece.data(), kBufferSize - 1 - reply.size());
        if (received < 0 && SocketRetryLater()) {
            continue;
        }
        if (received <= 0) {
            break;
        }
        reply.append(piece.data(), static_cast<size_t>(received));
    }
    // The reply text ends at a zero byte, as it always did.
    return reply.substr(0, reply.find('\0'));
}

} // namespace regsniper
