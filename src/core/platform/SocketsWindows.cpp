#include "core/platform/Sockets.h"

#include <algorithm>
#include <climits>
#include <mutex>

namespace regsniper {

namespace {

// select() rather than WSAPoll, which does not report a failed connect on older Windows.
SocketWait WaitFor(NativeSocket socket, bool write, std::chrono::milliseconds timeout) {
    fd_set wanted;
    fd_set failed;
    FD_ZERO(&wanted);
    FD_ZERO(&failed);
    FD_SET(socket, &wanted);
    FD_SET(socket, &failed);
    const long ms = static_cast<long>(std::max<long long>(0, timeout.count()));
    timeval limit{ms / 1000, ms % 1000 * 1000};
    const int ready =
        select(0, write ? nullptr : &wanted, write ? &wanted : nullptr, &failed, &limit);
    if (ready > 0) {
        return SocketWait::Ready;
    }
    return ready == 0 ? SocketWait::TimedOut : SocketWait::Failed;
}

int ChunkOf(size_t size) {
    return static_cast<int>(std::min<size_t>(size, INT_MAX));
}

// One byte looked at and left in place, without waiting. Winsock has no per-call MSG_DONTWAIT:
// the peek goes only when a byte or the close waits.
long PeekByte(NativeSocket socket) {
    if (WaitFor(socket, false, std::chrono::milliseconds(0)) != SocketWait::Ready) {
        WSASetLastError(WSAEWOULDBLOCK);
        return -1;
    }
    char byte;
    return ::recv(socket, &byte, 1, MSG_PEEK);
}

} // namespace

void StartSockets() {
    static std::once_flag once;
    std::call_once(once, [] {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    });
}

NativeSocket OpenSocket(int family, int type, int protocol) {
    StartSockets();
    // Not inheritable, as SOCK_CLOEXEC makes it on Linux.
    return WSASocketW(family, type, protocol, nullptr, 0,
                      WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
}

int CloseSocket(NativeSocket socket) {
    return closesocket(socket);
}

NativeSocket AcceptConnection(NativeSocket listener) {
    const NativeSocket connection = ::accept(listener, nullptr, nullptr);
    if (connection != kNoSocket) {
        SetHandleInformation(reinterpret_cast<HANDLE>(connection), HANDLE_FLAG_INHERIT, 0);
    }
    return connection;
}

bool SetNonBlocking(NativeSocket socket) {
    u_long on = 1;
    return ioctlsocket(socket, FIONBIO, &on) == 0;
}

bool SetSocketTimeout(NativeSocket socket, int option, std::chrono::milliseconds timeout) {
    const DWORD ms = static_cast<DWORD>(timeout.count());
    return setsockopt(socket, SOL_SOCKET, option, reinterpret_cast<const char*>(&ms), sizeof ms) ==
           0;
}

long SendBytes(NativeSocket socket, const void* data, size_t size) {
    return ::send(socket, static_cast<const char*>(data), ChunkOf(size), 0);
}

long ReceiveBytes(NativeSocket socket, void* buffer, size_t size) {
    return ::recv(socket, static_cast<char*>(buffer), ChunkOf(size), 0);
}

bool SocketRetryLater() {
    const int error = WSAGetLastError();
    return error == WSAEINTR || error == WSAEWOULDBLOCK;
}

bool SocketConnectPending() {
    return WSAGetLastError() == WSAEWOULDBLOCK;
}

SocketWait WaitReadable(NativeSocket socket, std::chrono::milliseconds timeout) {
    return WaitFor(socket, false, timeout);
}

SocketWait WaitWritable(NativeSocket socket, std::chrono::milliseconds timeout) {
    return WaitFor(socket, true, timeout);
}

bool SocketHungUp(NativeSocket socket) {
    const long peeked = PeekByte(socket);
    return peeked == 0 || (peeked < 0 && !SocketRetryLater());
}

} // namespace regsniper
