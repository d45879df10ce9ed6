/*
 * Runs an httplib server on a thread of its own; the port is bound before that thread starts, so a
 * failed bind throws in the caller of Start.
 */
#include "support/LoopbackHttpServer.h"

#include "support/Wait.h"

#include <httplib.h>

#include <stdexcept>

namespace regsniper::test {

LoopbackHttpServer::LoopbackHttpServer() : server_(std::make_unique<httplib::Server>()) {}

LoopbackHttpServer::~LoopbackHttpServer() {
    // Not joinable when Start was not called or its bind failed; then there is no loop to stop.
    if (listener_.joinable()) {
        server_->stop();
        listener_.join();
    }
}

void LoopbackHttpServer::Start(const std::string& who) {
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        throw std::runtime_error(who + ": cannot bind to 127.0.0.1");
    }
    listener_ = std::thread([this] { server_->listen_after_bind(); });
    // Lets the destructor's stop() meet a running loop.
    WaitUntil([this] { return server_->is_running(); });
}

std::string LoopbackHttpServer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

} // namespace regsniper::test
