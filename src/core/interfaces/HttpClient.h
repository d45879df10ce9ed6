// HTTP and HTTPS exchanges on libcurl: one easy handle per call, nothing shared between calls.
#pragma once
#include "core/interfaces/ReplyBudget.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace regsniper {

// Once at start-up, before any thread starts (later calls do nothing). Also makes writes to a
// closed connection fail instead of raising SIGPIPE.
void HttpGlobalInit();

// An extra CA certificate file (PEM) trusted for HTTPS beside the system store, process-wide.
// The entry points set it from the `ca_file` setting (UseNetworkSettings); tests set it to their
// own CA. Empty: the system store alone.
void SetProcessCaFile(const std::string& path);
// That file, for the program's other HTTPS clients (the alerts); empty when none is set.
std::string ExtraCaFile();

// The fixed time-outs of every exchange, process-wide (tests shorten them). Connect covers the
// name look-up, the TCP connect and the TLS handshake, and a connection that fails within it is
// tried up to twice more. The quiet limits end an exchange in which no byte moved for that long:
// SendQuiet while the request is going out, ReceiveQuiet once it is out.
struct HttpTimeouts {
    std::chrono::milliseconds Connect{100000};
    std::chrono::milliseconds SendQuiet{100000};
    std::chrono::milliseconds ReceiveQuiet{700000};
};
void SetHttpTimeouts(const HttpTimeouts& timeouts);
HttpTimeouts CurrentHttpTimeouts();

class HeldConnection;

struct HttpRequestInfo {
    std::string URL;
    bool IsHttps = false;
    bool IsPost = false;
    std::string Headers; // complete header lines, each ending in CR LF
    std::string Body;    // POST only, sent unchanged
    // The body of a non-2xx reply is kept like a 2xx one, for verdict rules that read it.
    bool KeepErrorReply = false;
    // "host:port:address" (ResolveAhead) for a request made ready before a scheduled moment: the
    // host is not looked up again. Empty: looked up when connecting.
    std::string ResolveEntry = {};
    // The connection opened for this request ahead of a scheduled moment (HoldConnection): the
    // request is written there. Empty: a fresh connection when it is sent.
    std::shared_ptr<HeldConnection> Held = {};
    // The budget of the run the request belongs to; null: only the attempt's own cap. A reply is
    // kept up to CurrentReplyLimits().PerAttempt bytes and while its run's budget lasts; the
    // transfer ends there and the reply is judged on what was kept.
    ReplyBudget* Budget = nullptr;
};

// What one exchange measured, of the try that got through (a connect failure is retried).
struct HttpExchangeFacts {
    int Status = 0;          // the HTTP status; 0 when no reply came
    int64_t Bytes = 0;       // reply bytes received, headers included
    double FirstByteMs = -1; // from the start to the first reply byte; -1 when none came
    double TotalMs = 0;      // from the start to the end of the exchange
    std::string RetryAfter;  // the reply's Retry-After value, empty when it had none
    bool Warm = false;       // written on the connection held for it (HttpRequestInfo::Held)
    // The connection was up and libcurl began writing the request, so the server may have
    // received it. False means not one byte of the request left: the name could not be found,
    // the connection was refused or not made in time, or the exchange was stopped before.
    bool MayHaveSent = false;
    ReplyCut Cut = ReplyCut::None; // where the reply body was cut, if it was
    size_t Kept = 0;               // reply body bytes kept
};

// One registration exchange. Appends the reply (as CR LF terminated lines) to `reply`.
// 0 when the exchange completed (any HTTP status; outside 2xx the reply stays empty unless the
// request keeps error replies), -1 on failure (with whatever had been appended). `reason`, when
// given, is set to why no 2xx reply was had ("HTTP 500", or the network library's description),
// and left empty when one was. `facts`, when given, receives what the exchange measured.
int SendHttpRequest(const HttpRequestInfo& request, std::string& reply,
                    std::string* reason = nullptr, HttpExchangeFacts* facts = nullptr);

// A connection opened ahead of a scheduled moment for one request, on a thread of its own: the
// TCP and TLS handshakes done, not one byte of the request written. Sending the request with it
// in Held writes the request there at once. A held connection that the server closes is opened
// again (three connections in all); one found closed or never opened when the request is sent
// gives way to a fresh connection then. Nothing is tried again once a byte of the request may
// have left. The last reference dropped (or the program stopping) closes it with nothing sent.
class HeldConnection {
public:
    struct Shared;
    explicit HeldConnection(std::shared_ptr<Shared> shared);
    ~HeldConnection();
    HeldConnection(const HeldConnection&) = delete;
    HeldConnection& operator=(const HeldConnection&) = delete;

    // Closes the connection with nothing sent, unless its request went out already.
    void Close();

    const std::shared_ptr<Shared>& State() const { return shared_; }

private:
    std::shared_ptr<Shared> shared_;
};

// Opens the held connection for `request` (its URL, TLS choice and resolve entry); empty when
// no thread could be started (the program is stopping): the request then goes out fresh.
std::shared_ptr<HeldConnection> HoldConnection(const HttpRequestInfo& request);

// A plain GET for the program's own downloads (manifest, notice page, daily lists), under the
// same rules as SendHttpRequest (no redirects, no reuse, TLS verified, stop flag honoured).
// A longer body is cut at maxBytes and the transfer ends there.
struct HttpGetResult {
    int Status = -1;            // the HTTP status, -1 when no reply was had
    std::string Body;           // the body bytes, at most maxBytes of them
    std::string Error;          // the network library's own description when Status is -1
    int64_t ContentLength = -1; // HttpStream: the reply's Content-Length, -1 when it gave none
};
HttpGetResult HttpGet(const std::string& url, const std::string& headers, size_t maxBytes);

// A transfer of the program's own that streams its body (zone files, their links, the token
// that opens them), under the rules of HttpGet: the body goes to `sink` chunk by chunk with the
// reply's status, and the transfer ends where `sink` returns false. The result's Body stays
// empty.
struct HttpStreamRequest {
    std::string Url;
    std::string Headers = {}; // complete header lines, each ending in CR LF
    bool Post = false;
    std::string Body = {}; // POST only
};
HttpGetResult HttpStream(const HttpStreamRequest& request,
                         const std::function<bool(int status, std::string_view chunk)>& sink);

} // namespace regsniper
