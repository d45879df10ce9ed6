/*
 * Accepts connections on one thread and serves each on another. The acceptor passes a new
 * descriptor to the callback, then starts a thread that runs the returned work and closes the
 * descriptor. mutex_ guards the stop flag and the thread list; the destructor sets the flag, which
 * polling waits notice within about kPollMs.
 */
#include "support/LoopbackTcpServer.h"

#include "support/LoopbackSocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace regsniper::test {

namespace {
// How often a wait looks whether the server is stopping.
constexpr int kPollMs = 20;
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
    // The acceptor goes first: after it nothing adds to connections_, so the loop below can walk
    // the list without the lock.
    acceptor_.join();
    for (std::thread& connection : connections_) {
        connection.join();
    }
    close(listen_);
}

bool LoopbackTcpServer::Stopping() const {
    std::lock_guard lock(mutex_);
    return stopping_;
}

bool LoopbackTcpServer::Pause(std::chrono::milliseconds duration) const {
    std::unique_lock lock(mutex_);
    return !stop_.wait_for(lock, duration, [&] { return stopping_; });
}

bool LoopbackTcpServer::WaitReadable(int fd) const {
    while (!Stopping()) {
        pollfd entry{fd, POLLIN, 0};
        // Also positive on a hang-up or socket error, so the read that follows may find no data.
        if (poll(&entry, 1, kPollMs) > 0) {
            return true;
        }
    }
    return false;
}

void LoopbackTcpServer::AcceptLoop() {
    while (WaitReadable(listen_)) {
        const int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        // Called before the lock is taken, so the callback does not hold up Pause or Stopping.
        std::function<void()> work = accepted_(fd);
        std::lock_guard lock(mutex_);
        connections_.emplace_back([fd, work = std::move(work)] {
            work();
            close(fd);
        });
    }
}

} // namespace regsniper::test
