#include "support/FakeWhoisServer.h"

#include "support/LoopbackSocket.h"

namespace regsniper::test {

namespace {
using namespace std::chrono_literals;
constexpr auto kQueryWait = 2s;
constexpr auto kLongestSilence = 60s;

// Reads until CR LF, the peer's end, or the wait runs out.
std::string ReadQuery(NativeSocket fd) {
    std::string query;
    const auto deadline = std::chrono::steady_clock::now() + kQueryWait;
    while (query.find("\r\n") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        if (WaitReadable(fd, 50ms) != SocketWait::Ready) {
            continue;
        }
        char buffer[1024];
        const long n = ReceiveBytes(fd, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        query.append(buffer, static_cast<size_t>(n));
    }
    return query;
}

void SendAll(NativeSocket fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const long n = SendBytes(fd, bytes.data() + sent, bytes.size() - sent);
        if (n <= 0) {
            return;
        }
        sent += static_cast<size_t>(n);
    }
}
} // namespace

int UnusedLoopbackPort() {
    int port = 0;
    CloseSocket(BindLoopback(SOCK_STREAM, port));
    return port;
}

FakeWhoisServer::FakeWhoisServer(Step fallback) : fallback_(std::move(fallback)) {}

void FakeWhoisServer::Push(Step step) {
    std::lock_guard lock(mutex_);
    script_.push_back(std::move(step));
}

FakeWhoisServer::Step FakeWhoisServer::NextStep() {
    std::lock_guard lock(mutex_);
    if (script_.empty()) {
        return fallback_;
    }
    Step step = std::move(script_.front());
    script_.pop_front();
    return step;
}

void FakeWhoisServer::Serve(NativeSocket fd, const Step& step) {
    if (step.What == Step::Kind::Close) {
        return;
    }
    queries_.Add(ReadQuery(fd));
    if (step.What == Step::Kind::Silence) {
        tcp_.Pause(kLongestSilence);
        return;
    }
    SendAll(fd, step.Text);
    for (const std::string& piece : step.Later) {
        if (!tcp_.Pause(step.LaterDelay)) {
            return;
        }
        SendAll(fd, piece);
    }
}

} // namespace regsniper::test
