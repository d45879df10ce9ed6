// A WHOIS server on 127.0.0.1 for tests and benchmarks: answers each connection by the next
// step of its script (a reply, a reply in two parts, silence, or a close without a word) and
// records the query of each connection.
#pragma once
#include "support/LockedList.h"
#include "support/LoopbackTcpServer.h"

#include <chrono>
#include <deque>
#include <mutex>
#include <string>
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

    int Port() const { return tcp_.Port(); }
    void Push(Step step);
    // The bytes each connection sent before its reply, in the order the connections came.
    std::vector<std::string> Queries() const { return queries_.Items(); }

private:
    // The next step of the script for a connection just accepted.
    Step NextStep();
    void Serve(NativeSocket fd, const Step& step);

    std::mutex mutex_;
    std::deque<Step> script_;
    Step fallback_;
    LockedList<std::string> queries_;
    LoopbackTcpServer tcp_{
        [this](NativeSocket fd) { return [this, fd, step = NextStep()] { Serve(fd, step); }; }};
};

// A port of 127.0.0.1 on which nothing listens (bound once, then released).
int UnusedLoopbackPort();

} // namespace regsniper::test
