// The socket side every fake that speaks raw TCP shares: a listening socket on an ephemeral port
// of 127.0.0.1 whose connections are each served on a thread of their own. Destruction tells the
// connections to stop (Pause and WaitReadable then return false), joins them and closes the
// socket; declared after everything its connections use, it goes first.
#pragma once
#include "core/platform/Sockets.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace regsniper::test {

class LoopbackTcpServer {
public:
    // Runs on the accepting thread, in the order the connections come, and gives the work for
    // the connection's own thread; the server closes `fd` when that work returns.
    using Accepted = std::function<std::function<void()>(NativeSocket fd)>;
    explicit LoopbackTcpServer(Accepted accepted);
    ~LoopbackTcpServer();

    int Port() const { return port_; }
    // Sleeps up to `duration`; false when the server is stopping.
    bool Pause(std::chrono::milliseconds duration) const;
    // Waits until `fd` is readable; false when the server is stopping.
    bool WaitReadable(NativeSocket fd) const;

private:
    void AcceptLoop();
    bool Stopping() const;

    Accepted accepted_;
    NativeSocket listen_ = kNoSocket;
    int port_ = 0;
    mutable std::mutex mutex_;
    mutable std::condition_variable stop_;
    bool stopping_ = false;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

} // namespace regsniper::test
