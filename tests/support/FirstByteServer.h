// A registrar stand-in for timing benchmarks: on 127.0.0.1, over HTTP or HTTPS (the test CA's
// certificate), it notes on the real-time clock when the first byte of each request arrives (the
// kernel's receive time, so the scheduling of its own threads does not count), answers "200 ok"
// and closes. Connections may be opened long before their request.
#pragma once
#include "support/LoopbackTcpServer.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

typedef struct ssl_ctx_st SSL_CTX;

namespace regsniper::test {

class FirstByteServer {
public:
    explicit FirstByteServer(bool tls);

    // "http://127.0.0.1:PORT/drop" (https with TLS).
    std::string Url() const;
    int Port() const { return tcp_.Port(); }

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
    // Counts the connection just accepted, on the accepting thread.
    void Accepted(NativeSocket fd);
    void Serve(NativeSocket fd);

    struct FreeContext {
        void operator()(SSL_CTX* context) const;
    };
    std::unique_ptr<SSL_CTX, FreeContext> tls_; // none for plain HTTP
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::chrono::system_clock::time_point> arrivals_;
    Connections counts_;
    std::set<NativeSocket> idle_; // accepted, no request byte yet
    LoopbackTcpServer tcp_{[this](NativeSocket fd) {
        Accepted(fd);
        return [this, fd] { Serve(fd); };
    }};
};

} // namespace regsniper::test
