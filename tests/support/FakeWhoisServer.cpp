#include "support/FakeWhoisServer.h"

#include "support/LoopbackSocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace regsniper::test {

namespace {
using namespace std::chrono_literals;
constexpr auto kQueryWait = 2s;
constexpr auto kLongestSilence = 60s;

// Reads until CR LF, the peer's end, or the wait runs out.
std::string ReadQuery(int fd) {
    std::string query;
    const auto deadline = std::chrono::steady_clock::now() + kQueryWait;
    while (query.find("\r\n") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd entry{fd, POLLIN, 0};
        if (poll(&entry, 1, 50) <= 0) {
            continue;
        }
        char buffer[1024];
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            break;
        }
        query.append(buffer, static_cast<size_t>(n));
    }
    return query;
}

void SendAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        sent += static_cast<size_t>(n);
    }
}
} // namespace

int UnusedLoopbackPort() {
    int port = 0;
    close(BindLoopback(SOCK_STREAM, port));
    return port;
}

FakeWhoisServer::FakeWhoisServer(Step fallback) : fallback_(std::move(fallback)) {
    listen_ = BindLoopback(SOCK_STREAM, port_);
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

FakeWhoisServer::~FakeWhoisServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    shutdown_.notify_all();
    acceptor_.join();
    for (auto& connection : connections_) {
        connection.join();
    }
    close(listen_);
}

void FakeWhoisServer::Push(Step step) {
    std::lock_guard lock(mutex_);
    script_.push_back(std::move(step));
}

std::vector<std::string> FakeWhoisServer::Queries() const {
    std::lock_guard lock(mutex_);
    return queries_;
}

void FakeWhoisServer::AcceptLoop() {
    while (true) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) {
                return;
            }
        }
        pollfd entry{listen_, POLLIN, 0};
        if (poll(&entry, 1, 20) <= 0) {
            continue;
        }
        const int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        std::lock_guard lock(mutex_);
        Step step = fallback_;
        if (!script_.empty()) {
            step = std::move(script_.front());
            script_.pop_front();
        }
        connections_.emplace_back([this, fd, step = std::move(step)] { Serve(fd, step); });
    }
}

void FakeWhoisServer::Serve(int fd, Step step) {
    if (step.What != Step::Kind::Close) {
        std::string query = ReadQuery(fd);
        {
            std::lock_guard lock(mutex_);
            queries_.push_back(std::move(query));
        }
        if (step.What == Step::Kind::Silence) {
            Pause(kLongestSilence);
        } else {
            SendAll(fd, step.Text);
            for (const std::string& piece : step.Later) {
                if (!Pause(step.LaterDelay)) {
                    break;
                }
                SendAll(fd, piece);
            }
        }
    }
    close(fd);
}

bool FakeWhoisServer::Pause(std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex_);
    return !shutdown_.wait_for(lock, duration, [&] { return stopping_; });
}

} // namespace regsniper::test
