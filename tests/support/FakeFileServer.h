// A plain HTTP file server on 127.0.0.1 for tests and benchmarks: serves the given paths with
// the given bytes and status (404 for anything else) and counts the requests per path. For the
// daily deleted-domain lists, the version manifest, the notice page...
//
//   FakeFileServer files;
//   files.Serve("/beian_2015-03-01.txt", listBytes);
//   files.Serve("/broken.txt", "error page", 500);
//   settings.Set("deleted_list_server", files.Url("/"));
//   ...
//   EXPECT_EQ(files.RequestCount("/beian_2015-03-01.txt"), 1u);
#pragma once
#include "support/LoopbackHttpServer.h"

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace regsniper::test {

class FakeFileServer {
public:
    FakeFileServer();

    int Port() const { return http_.Port(); }
    // "http://127.0.0.1:PORT" followed by `path`.
    std::string Url(std::string_view path = "/") const { return http_.Url(path); }

    // From now on `path` (without the query) answers `status` with `body`.
    void Serve(const std::string& path, std::string body, int status = 200,
               std::string contentType = "text/plain");
    void Remove(const std::string& path);

    // Requests for `path`, served or not.
    size_t RequestCount(const std::string& path) const;
    size_t TotalRequests() const;
    // The User-Agent header of every request, in order (empty when it had none).
    std::vector<std::string> UserAgents() const;

private:
    struct File {
        int Status;
        std::string Body;
        std::string ContentType;
    };

    mutable std::mutex mutex_;
    std::map<std::string, File> files_;
    std::map<std::string, size_t> requests_;
    std::vector<std::string> userAgents_;
    LoopbackHttpServer http_;
};

} // namespace regsniper::test
