// A WHOIS server on 127.0.0.1 for tests and benchmarks: answers each connection by the next
// step of its script (a reply, a reply in two parts, silence, or a close without a word) and
// records the query of each connection.
#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace regsniper::test {

class FakeWhoisServer {
public:
    struct Step {
        enum class Kind { Reply, Silence, Close } What = Kind::Reply;
        std::string Text;               // sent at once
        std::vector<std::string> Later; // each sent LaterDelay after the one before
        std::chrono::milliseconds LaterDelay{0};
    };
    static Step Reply(std::string text) { return {Step::Kind::Reply, std::move(text), {}, {}}; }
    static Step Split(std::string first, std::string later, std::chrono::milliseconds delay) {
        return {Step::Kind::Reply, std::move(first), {std::move(later)}, delay};
    }
    // The first piece at once, every other one `gap` after the one before; then the close.
    static Step Pieces(std::vector<std::string> pieces, std::chrono::milliseconds gap) {
        std::string first = std::move(pieces.front());
        pieces.erase(pieces.begin());
        return {Step::Kind::Reply, std::move(first), std::move(pieces), gap};
    }
    // Reads the query and never answers (until the server goes away, at most a minute).
    static Step Silence() { return {Step::Kind::Silence, {}, {}, {}}; }
    // Closes the connection as soon as it is accepted.
    static Step Close() { return {Step::Kind::Close, {}, {}, {}}; }

    // Listens on an ephemeral port of 127.0.0.1; connections beyond the script get `fallback`.
    explicit FakeWhoisServer(Step fallback = Reply(""));
    ~FakeWhoisServer();
    FakeWhoisServer(const FakeWhoisServer&) = delete;
    FakeWhoisServer& operator=(const FakeWhoisServer&) = delete;

    int Port() const { return port_; }
    void Push(Step step);
    // The bytes each connection sent before its reply, in the order the connections came.
    std::vector<std::string> Queries() const;

private:
    void AcceptLoop();
    void Serve(int fd, Step step);
    // Sleeps up to `duration`; false when the server is shutting down.
    bool Pause(std::chrono::milliseconds duration);

    int listen_ = -1;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable shutdown_;
    bool stopping_ = false;
    std::deque<Step> script_;
    Step fallback_;
    std::vector<std::string> queries_;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

// A port of 127.0.0.1 on which nothing listens (bound once, then released).
int UnusedLoopbackPort();

} // namespace regsniper::test
