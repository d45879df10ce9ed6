// A small HTTP server on 127.0.0.1 that serves fixed pages (path -> status and body) and records
// the User-Agent of every request: the vendor's manifest and notice servers in tests.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace regsniper::test {

class FakePageServer {
public:
    FakePageServer(); // listening on a free port when construction returns
    ~FakePageServer();
    FakePageServer(const FakePageServer&) = delete;
    FakePageServer& operator=(const FakePageServer&) = delete;

    void Put(const std::string& path, const std::string& body, int status = 200,
             const std::string& contentType = "text/plain");
    // "http://127.0.0.1:PORT" + path
    std::string Url(const std::string& path) const;
    std::vector<std::string> UserAgents() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace regsniper::test
