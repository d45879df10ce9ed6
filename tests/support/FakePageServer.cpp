/*
 * Serves pages from a map and records User-Agent values, with an httplib server running on a
 * thread of its own. The constructor registers the handler, binds a port, starts the thread and
 * waits for the server to run. The destructor undoes this in order. The handler and the public
 * methods share the map and the list under one mutex.
 */
#include "support/FakePageServer.h"

#include <httplib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace regsniper::test {

struct FakePageServer::Impl {
    struct Page {
        int Status;
        std::string Body;
        std::string ContentType;
    };
    httplib::Server Server;
    std::thread Thread;
    int Port = 0;
    mutable std::mutex Mutex;
    std::map<std::string, Page> Pages;
    std::vector<std::string> Agents;
};

FakePageServer::FakePageServer() : impl_(std::make_unique<Impl>()) {
    // The handler and the thread capture this reference; it stays valid because the Impl is on the
    // heap until the destructor has joined the thread.
    Impl& impl = *impl_;
    impl.Server.Get(".*", [&impl](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(impl.Mutex);
        impl.Agents.push_back(request.get_header_value("User-Agent"));
        auto page = impl.Pages.find(request.path);
        if (page == impl.Pages.end()) {
            response.status = 404;
            response.set_content("not found", "text/plain");
            return;
        }
        response.status = page->second.Status;
        response.set_content(page->second.Body, page->second.ContentType);
    });
    impl.Port = impl.Server.bind_to_any_port("127.0.0.1");
    if (impl.Port <= 0) {
        // Thrown before the thread starts, so no joinable thread is left to be destroyed, which
        // would end the process.
        throw std::runtime_error("FakePageServer: cannot listen on 127.0.0.1");
    }
    impl.Thread = std::thread([&impl] { impl.Server.listen_after_bind(); });
    // stop() only reaches a server that is already running.
    for (int i = 0; i < 5000 && !impl.Server.is_running(); ++i) {
        // At most 5000 sleeps of 1 ms, so the wait is bounded at roughly five seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

FakePageServer::~FakePageServer() {
    impl_->Server.stop();
    // Joining waits for listen_after_bind to return, so the server outlives its loop.
    impl_->Thread.join();
}

void FakePageServer::Put(const std::string& path, const std::string& body, int status,
                         const std::string& contentType) {
    std::lock_guard lock(impl_->Mutex);
    impl_->Pages[path] = {status, body, contentType};
}

std::string FakePageServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(impl_->Port) + path;
}

std::vector<std::string> FakePageServer::UserAgents() const {
    std::lock_guard lock(impl_->Mutex);
    return impl_->Agents;
}

} // namespace regsniper::test
