// A registrar stand-in for timing benchmarks: on 127.0.0.1, over HTTP or HTTPS (the test CA's
// certificate), it notes on the real-time clock when the first byte of each request arrives,
// answers "200 ok" and closes. Connections may be opened long before their request.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

typedef struct ssl_ctx_st SSL_CTX;

namespace regsniper::test {

class FirstByteServer {
public:
    explicit FirstByteServer(bool tls);
    ~FirstByteServer();
    FirstByteServer(const FirstByteServer&) = delete;
    FirstByteServer& operator=(const FirstByteServer&) = delete;

    // "http://127.0.0.1:PORT/drop" (https with TLS).
    std::string Url() const;
    int Port() const { return port_; }

    // Waits until `count` requests have arrived (at most `limit`), then hands over their
    // first-byte times in arrival order and forgets them.
    std::vector<std::chrono::system_clock::time_point> TakeArrivals(size_t count,
                                                                    std::chrono::seconds limit);

    // Connections accepted so far, and those still open (the client has not closed them).
    struct Connections {
        size_t Accepted = 0;
        size_t Open = 0;
    };
    Connections Counts() const;
    // Closes every connection on which no request byte has arrived yet, as a server that drops
    // idle connections does.
    void DropIdle();

private:
    void AcceptLoop();
    void Serve(int fd);
    // Waits until `fd` is readable; false when the server is stopping.
    bool WaitReadable(int fd) const;

    SSL_CTX* tls_ = nullptr;
    int listen_ = -1;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    bool stopping_ = false;
    std::vector<std::chrono::system_clock::time_point> arrivals_;
    Connections counts_;
    std::set<int> idle_; // accepted, no request byte yet
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

} // namespace regsniper::test
