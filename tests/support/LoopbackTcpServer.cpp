#include "support/LoopbackTcpServer.h"

#include "support/LoopbackSocket.h"

namespace regsniper::test {

namespace {
// How often a wait looks whether the server is stopping.
constexpr std::chrono::milliseconds kPollMs{20};
} // namespace

LoopbackTcpServer::LoopbackTcpServer(Accepted accepted) : accepted_(std::move(accepted)) {
    listen_ = BindLoopback(SOCK_STREAM, port_);
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

LoopbackTcpServer::~LoopbackTcpServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    acceptor_.join();
    for (std::thread& connection : connections_) {
        connection.join();
    }
    CloseSocket(listen_);
}

bool LoopbackTcpServer::Stopping() const {
    std::lock_guard lock(mutex_);
    return stopping_;
}

bool LoopbackTcpServer::Pause(std::chrono::milliseconds duration) const {
    std::unique_lock lock(mutex_);
    return !stop_.wait_for(lock, duration, [&] { return stopping_; });
}

bool LoopbackTcpServer::WaitReadable(NativeSocket fd) const {
    while (!Stopping()) {
        if (regsniper::WaitReadable(fd, kPollMs) == SocketWait::Ready) {
            return true;
        }
    }
    return false;
}

void LoopbackTcpServer::AcceptLoop() {
    while (WaitReadable(listen_)) {
        const NativeSocket fd = AcceptConnection(listen_);
        if (fd == kNoSocket) {
            continue;
        }
        std::function<void()> work = accepted_(fd);
        std::lock_guard lock(mutex_);
        connections_.emplace_back([fd, work = std::move(work)] {
            work();
            CloseSocket(fd);
        });
    }
}

} // namespace regsniper::test
