#include "gui/tools/LoopbackRegistrar.h"

#include "core/platform/Sockets.h"
#include "core/runtime/ThreadRegistry.h"

namespace regsniper {

namespace {
constexpr std::chrono::milliseconds kPollMs{50};

// Reads the request head (bounded by size and time), then answers and closes.
void Answer(NativeSocket connection, const std::string& reply) {
    std::string request;
    char buffer[4096];
    for (int polls = 0;
         polls < 20 && request.find("\r\n\r\n") == std::string::npos && request.size() < 65536;
         ++polls) {
        if (WaitReadable(connection, kPollMs) != SocketWait::Ready) {
            continue;
        }
        const long got = ReceiveBytes(connection, buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        request.append(buffer, static_cast<size_t>(got));
    }
    (void)SendBytes(connection, reply.data(), reply.size());
    CloseSocket(connection);
}
} // namespace

LoopbackRegistrar::LoopbackRegistrar(std::string body) {
    const NativeSocket listener = OpenSocket(AF_INET, SOCK_STREAM, 0);
    if (listener == kNoSocket) {
        return;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener, 16) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        CloseSocket(listener);
        return;
    }
    port_ = ntohs(address.sin_port);
    const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\n"
                              "Content-Length: " +
                              std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    const bool started = Threads().Start([listener, reply, done = done_] {
        while (!done->load() && !Threads().Stopping()) {
            if (WaitReadable(listener, kPollMs) == SocketWait::Ready) {
                const NativeSocket connection = AcceptConnection(listener);
                if (connection != kNoSocket) {
                    Answer(connection, reply);
                }
            }
        }
        CloseSocket(listener);
    });
    if (!started) {
        CloseSocket(listener);
        port_ = 0;
    }
}

LoopbackRegistrar::~LoopbackRegistrar() {
    done_->store(true);
}

std::string LoopbackRegistrar::Url() const {
    return port_ == 0 ? std::string() : "http://127.0.0.1:" + std::to_string(port_);
}

} // namespace regsniper
