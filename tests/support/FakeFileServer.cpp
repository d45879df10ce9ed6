/*
 * Answers GET requests from a map of path to status, body and content type, and records each
 * request's path and User-Agent. One catch-all handler does this on the server's threads while
 * tests call the other methods, so a single mutex guards the map and both records. The map is read
 * anew at each request, so Serve and Remove take effect while the server runs.
 */
#include "support/FakeFileServer.h"

#include "core/interfaces/HttpClient.h"

#include <httplib.h>

namespace regsniper::test {

FakeFileServer::FakeFileServer() {
    HttpGlobalInit();
    httplib::Server& server = http_.Routes();
    server.set_read_timeout(2, 0);
    server.set_write_timeout(2, 0);
    server.set_keep_alive_max_count(1);
    server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(mutex_);
        // Counted before the lookup, so a path answered with 404 counts too; a new key starts at
        // 0.
        ++requests_[request.path];
        userAgents_.push_back(request.get_header_value("User-Agent"));
        const auto it = files_.find(request.path);
        if (it == files_.end()) {
            response.status = 404;
            response.set_content("not found", "text/plain");
            return;
        }
        response.status = it->second.Status;
        response.set_content(it->second.Body, it->second.ContentType);
    });
    http_.Start("fake file server");
}

void FakeFileServer::Serve(const std::string& path, std::string body, int status,
                           std::string contentType) {
    std::lock_guard lock(mutex_);
    // Replaces an earlier entry whole; the request counts stay.
    files_[path] = File{status, std::move(body), std::move(contentType)};
}

void FakeFileServer::Remove(const std::string& path) {
    std::lock_guard lock(mutex_);
    files_.erase(path);
}

size_t FakeFileServer::RequestCount(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const auto it = requests_.find(path);
    return it == requests_.end() ? 0 : it->second;
}

size_t FakeFileServer::TotalRequests() const {
    std::lock_guard lock(mutex_);
    size_t total = 0;
    for (const auto& [path, count] : requests_) {
        total += count;
    }
    return total;
}

std::vector<std::string> FakeFileServer::UserAgents() const {
    std::lock_guard lock(mutex_);
    return userAgents_;
}

} // namespace regsniper::test
