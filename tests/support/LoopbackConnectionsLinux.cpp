#include "support/LoopbackConnections.h"

#include "support/Wait.h"

#include <arpa/inet.h>
#include <filesystem>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <optional>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace regsniper::test {

namespace {

using namespace std::chrono_literals;

int PortOf(const sockaddr_in& address) {
    return ntohs(address.sin_port);
}

// Our socket on `port`: the listening one, or the one connected to the client port `peerPort`.
int FindSocket(int port, std::optional<int> peerPort) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::stoi(entry.path().filename().string());
        sockaddr_in local{};
        sockaddr_in peer{};
        socklen_t localSize = sizeof local;
        socklen_t peerSize = sizeof peer;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0 ||
            local.sin_family != AF_INET || PortOf(local) != port) {
            continue;
        }
        const bool connected = getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) == 0;
        if (peerPort ? connected && PortOf(peer) == *peerPort : !connected) {
            return fd;
        }
    }
    return -1;
}

} // namespace

// Disconnecting a TCP socket sends a reset while the descriptor stays with the server library,
// which then fails its next write and closes it.
void ResetLoopbackConnection(int port, int peerPort) {
    const int fd = FindSocket(port, peerPort);
    if (fd < 0) {
        return;
    }
    WaitUntil(
        [fd] {
            int unacknowledged = 0;
            return ioctl(fd, SIOCOUTQ, &unacknowledged) != 0 || unacknowledged == 0;
        },
        1s);
    sockaddr unspecified{};
    unspecified.sa_family = AF_UNSPEC;
    connect(fd, &unspecified, sizeof unspecified);
}

void WidenLoopbackBacklog(int port, int backlog) {
    if (const int fd = FindSocket(port, std::nullopt); fd >= 0) {
        listen(fd, backlog); // listening again only changes the backlog
    }
}

} // namespace regsniper::test
