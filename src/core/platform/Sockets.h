// The BSD socket calls in each system's spelling: the system's own socket headers, and the few
// calls whose names, types or errors differ (Winsock on Windows).
#pragma once
#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

#include <chrono>
#include <cstddef>

namespace regsniper {

#ifdef _WIN32
using NativeSocket = SOCKET;
#else
using NativeSocket = int;
#endif
constexpr NativeSocket kNoSocket = static_cast<NativeSocket>(-1);

// Makes the system's sockets usable (Winsock's start, once); before a name look-up too.
void StartSockets();

// A socket that does not pass to child processes; kNoSocket on failure.
NativeSocket OpenSocket(int family, int type, int protocol);
int CloseSocket(NativeSocket socket);
// The next connection waiting on a listening socket, not passed to child processes either.
NativeSocket AcceptConnection(NativeSocket listener);
bool SetNonBlocking(NativeSocket socket);
// A time-out of a blocking socket: `option` is SO_SNDTIMEO or SO_RCVTIMEO.
bool SetSocketTimeout(NativeSocket socket, int option, std::chrono::milliseconds timeout);

// Sends and receives like send and recv (a send to a closed peer fails without a signal); -1
// on an error, which the three tests below read.
long SendBytes(NativeSocket socket, const void* data, size_t size);
long ReceiveBytes(NativeSocket socket, void* buffer, size_t size);

// The last call's error was an interrupted or would-block one: try again.
bool SocketRetryLater();
// The last connect goes on in the background (a non-blocking socket).
bool SocketConnectPending();

enum class SocketWait {
    Ready,    // the event, an error or the peer's close: the next call tells which
    TimedOut, // also a wait a signal cut short
    Failed,
};
SocketWait WaitReadable(NativeSocket socket, std::chrono::milliseconds timeout);
SocketWait WaitWritable(NativeSocket socket, std::chrono::milliseconds timeout);
// Whether the peer has closed its side or the connection failed (seen without waiting).
bool SocketHungUp(NativeSocket socket);

// A socket closed when its owner goes, so that no early return leaks one.
class UniqueSocket {
public:
    explicit UniqueSocket(NativeSocket socket) : socket_(socket) {}
    ~UniqueSocket() {
        if (socket_ != kNoSocket) {
            CloseSocket(socket_);
        }
    }
    UniqueSocket(const UniqueSocket&) = delete;
    UniqueSocket& operator=(const UniqueSocket&) = delete;
    NativeSocket Get() const { return socket_; }
    bool Valid() const { return socket_ != kNoSocket; }

private:
    NativeSocket socket_;
};

} // namespace regsniper
