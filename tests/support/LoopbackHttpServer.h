// The HTTP side every fake web service shares: an httplib server on an ephemeral port of
// 127.0.0.1 that listens on a thread of its own from Start() until it is destroyed. The fake
// registers its routes on Routes() before Start(); declared after everything its routes use, it
// goes first, so no request is still being answered from a half-destroyed fake.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace httplib {
class Server;
} // namespace httplib

namespace regsniper::test {

class LoopbackHttpServer {
public:
    LoopbackHttpServer();
    ~LoopbackHttpServer();

    httplib::Server& Routes() { return *server_; }
    // Binds and returns once the server accepts; throws, naming `who`, when no port can be had.
    void Start(const std::string& who);

    int Port() const { return port_; }
    // "http://127.0.0.1:PORT" followed by `path`.
    std::string Url(std::string_view path) const;

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread listener_;
    int port_ = 0;
};

} // namespace regsniper::test
