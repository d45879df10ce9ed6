// HTTP and HTTPS exchanges on libcurl: one easy handle per call, nothing shared between calls.
#pragma once
#include <cstddef>
#include <string>

namespace regsniper {

// Once at start-up, before any thread starts.
void HttpGlobalInit();

struct HttpRequestInfo {
    std::string URL;
    bool IsHttps = false;
    bool IsPost = false;
    std::string Headers; // complete header lines, each ending in CR LF
    std::string Body;    // POST only, sent unchanged
};

// One registration exchange. Appends the reply (as CR LF terminated lines) to `reply`.
// 0 when the exchange completed (any HTTP status; outside 2xx the reply stays empty), -1 on
// failure (with whatever had been appended).
int SendHttpRequest(const HttpRequestInfo& request, std::string& reply);

// A plain GET for the program's own downloads (manifest, notice page, daily lists).
struct HttpGetResult {
    int Status = -1;   // the HTTP status, -1 when no reply was had
    std::string Body;  // the body bytes, at most maxBytes of them
    std::string Error; // the network library's own description when Status is -1
};
HttpGetResult HttpGet(const std::string& url, const std::string& headers, size_t maxBytes);

} // namespace regsniper
