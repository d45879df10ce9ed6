#include "core/lookup/Whois.h"
#include "core/runtime/ThreadRegistry.h"
#include "core/runtime/UniqueFd.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace regsniper {

namespace {
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Long waits are cut into slices so that the program's stop is noticed at once.
constexpr milliseconds kStopSlice{50};
constexpr size_t kBufferSize = 102400;

// Waits until the descriptor reports one of `events` (or an error or hang-up, which the next
// call reports), the time-out passes, or the program stops.
bool WaitFor(int fd, short events, milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!Threads().Stopping()) {
        // Rounded up, so that a wait never ends before its time.
        const auto left = std::chrono::ceil<milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd entry{fd, events, 0};
        const int ready = poll(&entry, 1, static_cast<int>(std::min(left, kStopSlice).count()));
        if (ready > 0) {
            return true;
        }
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
    return false;
}

// The first IPv4 address of `name`. The system resolver bounds this wait with its own
// time-outs; it is the one wait of the exchange that the program's stop cannot cut short.
bool ResolveIpv4(const std::string& name, sockaddr_in& address) {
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
bool Connect(int fd, sockaddr_in address, milliseconds timeout) {
    const int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        return false;
    }
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        return true;
    }
    if (errno != EINPROGRESS || !WaitFor(fd, POLLOUT, timeout)) {
        return false;
    }
    int error = 0;
    socklen_t length = sizeof error;
    return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

timeval ToTimeval(milliseconds duration) {
    return {static_cast<time_t>(duration.count() / 1000),
            static_cast<suseconds_t>(duration.count() % 1000 * 1000)};
}
} // namespace

std::string WhoisExchange(const std::string& server, const std::string& query,
                          const WhoisConnection& how) {
    UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.Get() < 0) {
        return "INVALID_SOCKET";
    }
    const timeval limit = ToTimeval(how.Timeout);
    if (setsockopt(socket.Get(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) != 0) {
        return "SNDTIMEO_ERROR";
    }
    if (setsockopt(socket.Get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) != 0) {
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
    if (WaitFor(socket.Get(), POLLOUT, how.Timeout)) {
        // One send; a short or failed send simply gets no answer.
        (void)send(socket.Get(), query.data(), query.size(), MSG_NOSIGNAL);
    }
    // Registries send long replies in several pieces: read until the server closes, the buffer
    // is full or the time-out has passed since the query went out.
    const auto deadline = Clock::now() + how.Timeout;
    std::string reply;
    std::vector<char> piece(kBufferSize);
    while (reply.size() < kBufferSize - 1) {
        const auto left = std::chrono::ceil<milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || !WaitFor(socket.Get(), POLLIN, left)) {
            break;
        }
        const ssize_t received =
            recv(socket.Get(), piece.data(), kBufferSize - 1 - reply.size(), 0);
        if (received < 0 && (errno == EINTR || errno == EAGAIN)) {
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
