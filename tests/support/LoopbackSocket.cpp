#include "support/LoopbackSocket.h"

#include <stdexcept>

namespace regsniper::test {

NativeSocket BindLoopback(int type, int& port) {
    const NativeSocket fd = OpenSocket(AF_INET, type, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd == kNoSocket || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        (type == SOCK_STREAM && listen(fd, 256) != 0) ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd != kNoSocket) {
            CloseSocket(fd);
        }
        throw std::runtime_error("no port of 127.0.0.1 to bind");
    }
    port = ntohs(address.sin_port);
    return fd;
}

} // namespace regsniper::test
