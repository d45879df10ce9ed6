#include "core/platform/Sockets.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace regsniper {

namespace {

SocketWait WaitFor(NativeSocket socket, short events, std::chrono::milliseconds timeout) {
    pollfd entry{socket, events, 0};
    const int ready = poll(&entry, 1, static_cast<int>(timeout.count()));
    if (ready > 0) {
        return SocketWait::Ready;
    }
    return ready == 0 || errno == EINTR ? SocketWait::TimedOut : SocketWait::Failed;
}

// One byte looked at and left in place, without waiting.
long PeekByte(NativeSocket socket) {
    char byte;
    return static_cast<long>(::recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT));
}

} // namespace

void StartSockets() {}

NativeSocket OpenSocket(int family, int type, int protocol) {
    return ::socket(family, type | SOCK_CLOEXEC, protocol);
}

int CloseSocket(NativeSocket socket) {
    return ::close(socket);
}

NativeSocket AcceptConnection(NativeSocket listener) {
    return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}

bool SetNonBlocking(NativeSocket socket) {
    const int flags = fcntl(socket, F_GETFL, 0);
    return flags >= 0 && fcntl(socket, F_SETFL, flags | O_NONBLOCK) == 0;
}

bool SetSocketTimeout(NativeSocket socket, int option, std::chrono::milliseconds timeout) {
    const timeval limit{static_cast<time_t>(timeout.count() / 1000),
                        static_cast<suseconds_t>(timeout.count() % 1000 * 1000)};
    return setsockopt(socket, SOL_SOCKET, option, &limit, sizeof limit) == 0;
}

long SendBytes(NativeSocket socket, const void* data, size_t size) {
    return static_cast<long>(::send(socket, data, size, MSG_NOSIGNAL));
}

long ReceiveBytes(NativeSocket socket, void* buffer, size_t size) {
    return static_cast<long>(::recv(socket, buffer, size, 0));
}

bool SocketRetryLater() {
    return errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK;
}

bool SocketConnectPending() {
    return errno == EINPROGRESS;
}

SocketWait WaitReadable(NativeSocket socket, std::chrono::milliseconds timeout) {
    return WaitFor(socket, POLLIN, timeout);
}

SocketWait WaitWritable(NativeSocket socket, std::chrono::milliseconds timeout) {
    return WaitFor(socket, POLLOUT, timeout);
}

bool SocketHungUp(NativeSocket socket) {
    pollfd entry{socket, POLLIN | POLLRDHUP, 0};
    if (poll(&entry, 1, 0) <= 0) {
        return false;
    }
    if ((entry.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0) {
        return true;
    }
    const long peeked = PeekByte(socket);
    return peeked == 0 || (peeked < 0 && !SocketRetryLater());
}

} // namespace regsniper
