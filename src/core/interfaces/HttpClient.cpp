#include "core/interfaces/HttpClient.h"

#include "core/interfaces/ConnectionHold.h"
#include "core/interfaces/ReplyLines.h"
#include "core/platform/BrokenPipe.h"
#include "core/runtime/ThreadRegistry.h"
#include "core/text/Strings.h"
#include "core/text/TextLimits.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

namespace regsniper {

// Named rather than anonymous: a held connection's shared state (declared in the header) keeps
// them.
namespace http_exchange {

// Receives the reply body as it arrives, with the HTTP status; returns false to end the
// transfer there (the exchange still counts as completed).
using BodySink = std::function<bool(long status, std::string_view chunk)>;

struct Outcome {
    CURLcode Code = CURLE_OK;
    long Status = 0;
    std::string Error;
    bool MayHaveSent = false; // a byte of the request may have left
    bool Retryable = false;   // failed before any byte of the request can have left
    std::string RetryAfter = {};
    int64_t Received = 0;
    curl_off_t FirstByteUs = 0; // 0 when no reply byte came
    curl_off_t TotalUs = 0;
    bool Warm = false;             // written on a connection held for it
    curl_off_t ContentLength = -1; // the reply's Content-Length; -1 when it gave none
};

} // namespace http_exchange

using http_exchange::BodySink;
using http_exchange::Outcome;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kConnectRetries = 2;
// A quiet exchange still looks at the stop flag this often, so exit never waits for a registrar.
constexpr int kStopPollMs = 50;
constexpr const char* kStoppedText = "stopped: the program is exiting";

std::mutex processLock; // guards the two process-wide settings below
std::string processCaFile;
HttpTimeouts processTimeouts;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

// A space or another control byte (a contact value such as an address, put in verbatim) is sent
// percent-encoded: a request line cannot carry it and libcurl refuses it.
std::string EncodeControlBytes(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F) {
            encoded.append({'%', kHex[byte >> 4], kHex[byte & 0xF]});
        } else {
            encoded += c;
        }
    }
    return encoded;
}

// The URL as libcurl gets it: the caller's TLS choice sets the scheme. Without an explicit port
// the default of the scheme as written stays, so "http://host/" sent with TLS goes to port 80.
// Empty when the URL has no http or https scheme or cannot be split.
std::string EffectiveUrl(const std::string& written, bool https) {
    const std::string url = EncodeControlBytes(written);
    const bool writtenHttps = StartsWithNoCase(url, "https://");
    if (!writtenHttps && !StartsWithNoCase(url, "http://")) {
        return {};
    }
    if (writtenHttps == https) {
        return url;
    }
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parts(curl_url(), curl_url_cleanup);
    char* port = nullptr;
    char* rebuilt = nullptr;
    std::string result;
    if (parts && curl_url_set(parts.get(), CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(parts.get(), CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK &&
        curl_url_set(parts.get(), CURLUPART_PORT, port, 0) == CURLUE_OK &&
        curl_url_set(parts.get(), CURLUPART_SCHEME, https ? "https" : "http", 0) == CURLUE_OK &&
        curl_url_get(parts.get(), CURLUPART_URL, &rebuilt, 0) == CURLUE_OK) {
        result = rebuilt;
    }
    curl_free(port);
    curl_free(rebuilt);
    return result;
}

struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, SlistDeleter>;

// The caller's header block, one entry per line.
HeaderList MakeHeaderList(std::string_view block) {
    // libcurl would add "Expect: 100-continue" to a larger POST and wait for the go-ahead; the
    // request goes out whole instead.
    curl_slist* list = curl_slist_append(nullptr, "Expect:");
    while (!block.empty()) {
        const size_t lf = block.find('\n');
        std::string line(block.substr(0, lf));
        block.remove_prefix(lf == std::string_view::npos ? block.size() : lf + 1);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty()) {
            continue;
        }
        // "Name:" alone would tell libcurl to drop the header; "Name;" sends it empty.
        if (line.back() == ':') {
            line.back() = ';';
        }
        list = curl_slist_append(list, line.c_str());
    }
    return HeaderList(list);
}

struct Exchange {
    std::string Url;
    bool Post = false;
    std::string_view Headers;
    std::string_view Body;
    std::string_view ResolveEntry = {};
};

// What the callbacks of one try share.
struct Transfer {
    CURL* Easy;
    const BodySink* Sink;
    curl_off_t Received = 0;
    long Status = 0;
    bool EndedBySink = false;
    bool RequestStarted = false; // libcurl is about to write the request on a connection
    std::string RetryAfter = {}; // of the last reply head: an interim "100 Continue" has none
};

// Called once the connection is up, right before libcurl writes the first byte of the request.
int OnBeforeRequest(void* data, char*, char*, int, int) {
    static_cast<Transfer*>(data)->RequestStarted = true;
    return CURL_PREREQFUNC_OK;
}

size_t OnHeaderBytes(char* bytes, size_t, size_t count, void* data) {
    auto& transfer = *static_cast<Transfer*>(data);
    transfer.Received += static_cast<curl_off_t>(count);
    const std::string_view line(bytes, count);
    constexpr std::string_view kRetryAfter = "Retry-After:";
    if (StartsWithNoCase(line, "HTTP/")) {
        transfer.RetryAfter.clear();
    } else if (StartsWithNoCase(line, kRetryAfter)) {
        transfer.RetryAfter = std::string(TrimBlanks(line.substr(kRetryAfter.size())));
    }
    return count;
}

size_t OnBodyBytes(char* bytes, size_t, size_t count, void* data) {
    auto& transfer = *static_cast<Transfer*>(data);
    transfer.Received += static_cast<curl_off_t>(count);
    if (transfer.Status == 0) {
        curl_easy_getinfo(transfer.Easy, CURLINFO_RESPONSE_CODE, &transfer.Status);
    }
    if (!(*transfer.Sink)(transfer.Status, std::string_view(bytes, count))) {
        transfer.EndedBySink = true;
        return 0; // ends the transfer
    }
    return count;
}

// Ends an exchange that has gone quiet. Until the connection is up the connect time-out rules;
// after that the clock restarts with every byte that moves either way. While the request is
// still going out it may rest for the send time-out, after that the reply may keep us waiting
// for the receive time-out.
class QuietWatch {
public:
    QuietWatch(const Transfer& transfer, curl_off_t bodySize, const HttpTimeouts& timeouts,
               const ConnectionHold* hold)
        : transfer_(transfer), bodySize_(bodySize), timeouts_(timeouts), hold_(hold) {}

    bool Exceeded() {
        if (hold_ != nullptr) {
            since_ = std::max(since_, hold_->EndedAt());
        }
        curl_off_t pretransfer = 0;
        curl_off_t sent = 0;
        long requestSize = 0;
        curl_easy_getinfo(transfer_.Easy, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
        curl_easy_getinfo(transfer_.Easy, CURLINFO_REQUEST_SIZE, &requestSize);
        curl_easy_getinfo(transfer_.Easy, CURLINFO_SIZE_UPLOAD_T, &sent);
        const auto now = Clock::now();
        const bool connected = pretransfer > 0 || requestSize > 0;
        if (!connected || sent != sent_ || transfer_.Received != received_) {
            since_ = now;
            sent_ = sent;
            received_ = transfer_.Received;
            return false;
        }
        const bool sending = requestSize == 0 || sent < bodySize_;
        return now - since_ >= (sending ? timeouts_.SendQuiet : timeouts_.ReceiveQuiet);
    }

private:
    const Transfer& transfer_;
    curl_off_t bodySize_;
    HttpTimeouts timeouts_;
    const ConnectionHold* hold_;
    Clock::time_point since_ = Clock::now();
    curl_off_t sent_ = 0;
    curl_off_t received_ = 0;
};

void SetCommonOptions(CURL* easy, const std::string& url, curl_slist* headers, char* errorText,
                      std::chrono::milliseconds connectTimeout) {
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    // Every exchange stands alone: its own connection, TLS session and name look-up.
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(easy, CURLOPT_DNS_CACHE_TIMEOUT, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_SESSIONID_CACHE, 0L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // The built-in CA directory stays in use beside this file, so the file adds trust.
    const std::string caFile = ExtraCaFile();
    if (!caFile.empty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.c_str());
    }
}

// Runs the transfer to its end on a multi handle of its own, so that a quiet exchange can still
// watch the stop flag and the quiet limits between socket events.
CURLcode Drive(CURL* easy, QuietWatch& watch, std::string& ownError) {
    std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(),
                                                                curl_multi_cleanup);
    if (!multi || curl_multi_add_handle(multi.get(), easy) != CURLM_OK) {
        return CURLE_OUT_OF_MEMORY;
    }
    // The program's stop ends the poll at once, not at its next look at the flag.
    const auto stopWake = Threads().OnStop([poll = multi.get()] { curl_multi_wakeup(poll); });
    CURLcode result = CURLE_OK;
    while (true) {
        int running = 0;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            result = CURLE_OUT_OF_MEMORY;
            break;
        }
        if (running == 0) {
            int left = 0;
            CURLMsg* message = curl_multi_info_read(multi.get(), &left);
            result = message != nullptr ? message->data.result : CURLE_RECV_ERROR;
            break;
        }
        if (Threads().Stopping()) {
            ownError = kStoppedText;
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        if (watch.Exceeded()) {
            ownError = "no data moved for longer than the time-out";
            result = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        curl_multi_poll(multi.get(), nullptr, 0, kStopPollMs, nullptr);
    }
    curl_multi_remove_handle(multi.get(), easy);
    return result;
}

bool IsConnectFailure(CURLcode code) {
    // OPERATION_TIMEDOUT from libcurl itself is the connect time-out: no total or speed limit
    // is set, and our own quiet limit is not retried.
    return code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_RESOLVE_PROXY ||
           code == CURLE_COULDNT_CONNECT || code == CURLE_OPERATION_TIMEDOUT;
}

// One try on a connection of its own: the one place a transfer is set up (options, CA file,
// resolve entry, headers, body). With `hold` the request waits for it once connected.
Outcome TryOnce(const Exchange& exchange, const BodySink& sink, ConnectionHold* hold = nullptr) {
    Outcome outcome;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), curl_easy_cleanup);
    HeaderList headers = MakeHeaderList(exchange.Headers);
    const HeaderList resolve(
        exchange.ResolveEntry.empty()
            ? nullptr
            : curl_slist_append(nullptr, std::string(exchange.ResolveEntry).c_str()));
    if (!easy || !headers) {
        outcome.Code = CURLE_OUT_OF_MEMORY;
        outcome.Error = curl_easy_strerror(outcome.Code);
        return outcome;
    }
    char errorText[CURL_ERROR_SIZE] = {};
    Transfer transfer{easy.get(), &sink};
    const HttpTimeouts timeouts = CurrentHttpTimeouts();
    SetCommonOptions(easy.get(), exchange.Url, headers.get(), errorText, timeouts.Connect);
    curl_easy_setopt(easy.get(), CURLOPT_HEADERFUNCTION, OnHeaderBytes);
    curl_easy_setopt(easy.get(), CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, OnBodyBytes);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy.get(), CURLOPT_RESOLVE, resolve.get());
    if (exchange.Post) {
        curl_easy_setopt(easy.get(), CURLOPT_POST, 1L);
        curl_easy_setopt(easy.get(), CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(exchange.Body.size()));
        curl_easy_setopt(easy.get(), CURLOPT_POSTFIELDS, exchange.Body.data());
    } else {
        curl_easy_setopt(easy.get(), CURLOPT_HTTPGET, 1L);
    }
    if (hold != nullptr) {
        hold->Install(easy.get());
    } else {
        curl_easy_setopt(easy.get(), CURLOPT_PREREQFUNCTION, OnBeforeRequest);
        curl_easy_setopt(easy.get(), CURLOPT_PREREQDATA, &transfer);
    }

    QuietWatch watch(transfer, static_cast<curl_off_t>(exchange.Post ? exchange.Body.size() : 0),
                     timeouts, hold);
    std::string ownError;
    const auto startedAt = std::chrono::steady_clock::now();
    outcome.Code = Drive(easy.get(), watch, ownError);
    if (outcome.Code == CURLE_WRITE_ERROR && transfer.EndedBySink) {
        outcome.Code = CURLE_OK;
    }
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &outcome.Status);
    curl_easy_getinfo(easy.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &outcome.ContentLength);
    outcome.RetryAfter = std::move(transfer.RetryAfter);
    outcome.Received = transfer.Received;
    if (transfer.Received != 0) {
        curl_easy_getinfo(easy.get(), CURLINFO_STARTTRANSFER_TIME_T, &outcome.FirstByteUs);
    }
    curl_easy_getinfo(easy.get(), CURLINFO_TOTAL_TIME_T, &outcome.TotalUs);
    if (hold != nullptr && hold->Result() == ConnectionHold::Ending::Released) {
        // A held request's times count from its release, not from the handshakes made ahead.
        const curl_off_t heldUs =
            std::chrono::duration_cast<std::chrono::microseconds>(hold->EndedAt() - startedAt)
                .count();
        if (outcome.FirstByteUs > 0) {
            outcome.FirstByteUs = std::max<curl_off_t>(1, outcome.FirstByteUs - heldUs);
        }
        // Clocks read apart may put the release after the first byte: the whole never comes out
        // shorter than its first byte.
        outcome.TotalUs = std::max<curl_off_t>(outcome.TotalUs - heldUs, outcome.FirstByteUs);
    }
    // The held connection's own pre-request callback lets the request go or not.
    outcome.MayHaveSent = hold != nullptr ? hold->Result() == ConnectionHold::Ending::Released
                                          : transfer.RequestStarted;
    if (outcome.Code != CURLE_OK) {
        outcome.Retryable =
            ownError.empty() && !outcome.MayHaveSent && IsConnectFailure(outcome.Code);
        outcome.Error = !ownError.empty()      ? ownError
                        : errorText[0] != '\0' ? std::string(errorText)
                                               : std::string(curl_easy_strerror(outcome.Code));
    }
    return outcome;
}

Exchange ExchangeOf(const HttpRequestInfo& request) {
    return {EffectiveUrl(request.URL, request.IsHttps), request.IsPost, request.Headers,
            request.Body, request.ResolveEntry};
}

Outcome NotTried(CURLcode code, std::string error) {
    return {code, 0, std::move(error)};
}

// One exchange with the connection retries: a try is repeated only when it failed before any
// byte of the request can have reached the server, since a second registration order costs
// real money.
Outcome Perform(const Exchange& exchange, const BodySink& sink) {
    if (exchange.Url.empty()) {
        return NotTried(CURLE_URL_MALFORMAT, curl_easy_strerror(CURLE_URL_MALFORMAT));
    }
    Outcome outcome = NotTried(CURLE_ABORTED_BY_CALLBACK, kStoppedText); // stopping before a try
    for (int attempt = 0; attempt <= kConnectRetries && !Threads().Stopping(); ++attempt) {
        outcome = TryOnce(exchange, sink);
        if (!outcome.Retryable) {
            break;
        }
    }
    return outcome;
}

bool IsSuccessStatus(long status) {
    return status >= 200 && status <= 299;
}

} // namespace

// What a held connection's thread and the send that lets it go share.
struct HeldConnection::Shared {
    enum class Phase { Waiting, Go, Cancelled };
    HttpRequestInfo Request; // its own copy, without the hold
    std::mutex Mutex;
    std::condition_variable Changed;
    Phase Now = Phase::Waiting;
    const BodySink* Sink = nullptr; // the sender's, given with Go
    bool Done = false;
    Outcome Result = {};
};

namespace {

using HoldPhase = HeldConnection::Shared::Phase;

// The connection opened ahead, then again when the server closed it before the send.
constexpr int kMostHeldConnections = 3;
// A held connection looks this often whether the server has closed it or the program stops.
constexpr auto kHoldLook = 20ms;

// Waits until the send lets the request go (true), the hold is dropped, the program stops or
// `serverClosed()` turns true.
bool AwaitGo(HeldConnection::Shared& shared, const std::function<bool()>& serverClosed) {
    std::unique_lock lock(shared.Mutex);
    while (shared.Now == HoldPhase::Waiting && !Threads().Stopping() && !serverClosed()) {
        shared.Changed.wait_for(lock, kHoldLook);
    }
    return shared.Now == HoldPhase::Go && !Threads().Stopping();
}

void Finish(HeldConnection::Shared& shared, Outcome outcome) {
    std::lock_guard lock(shared.Mutex);
    shared.Result = std::move(outcome);
    shared.Done = true;
    shared.Changed.notify_all();
}

// The body of a held connection's thread.
void KeepHeld(const std::shared_ptr<HeldConnection::Shared>& shared) {
    const Exchange exchange = ExchangeOf(shared->Request);
    // The sender's sink, read once the request was let go (after the sender set it).
    const BodySink sink = [&shared](long status, std::string_view chunk) {
        return (*shared->Sink)(status, chunk);
    };
    const auto go = [&shared](const std::function<bool()>& serverClosed) {
        return AwaitGo(*shared, serverClosed);
    };
    const auto cancelled = [] {
        return NotTried(CURLE_ABORTED_BY_CALLBACK, "cancelled before the moment");
    };
    for (int connection = 0; connection < kMostHeldConnections && !exchange.Url.empty();
         ++connection) {
        ConnectionHold hold(go);
        Outcome outcome = TryOnce(exchange, sink, &hold);
        const ConnectionHold::Ending ending = hold.Result();
        if (ending == ConnectionHold::Ending::Released) {
            outcome.Warm = true;
            Finish(*shared, std::move(outcome));
            return;
        }
        if (ending == ConnectionHold::Ending::Cancelled) {
            Finish(*shared, cancelled());
            return;
        }
        // A server that closed the connection while it waited is asked again; one that could
        // not be reached ahead, or closed it just as the request was let go, gets a fresh
        // connection once the request goes.
        std::lock_guard lock(shared->Mutex);
        if (ending != ConnectionHold::Ending::ServerClosed || shared->Now != HoldPhase::Waiting) {
            break;
        }
    }
    if (!AwaitGo(*shared, [] { return false; })) {
        Finish(*shared, cancelled());
        return;
    }
    Finish(*shared, Perform(exchange, sink));
}

// Lets the held connection go with `sink` and waits for its outcome; empty when the hold was
// already used or dropped (the request then goes out fresh).
std::optional<Outcome> SendHeld(HeldConnection::Shared& shared, const BodySink& sink) {
    std::unique_lock lock(shared.Mutex);
    if (shared.Now != HoldPhase::Waiting) {
        return std::nullopt;
    }
    shared.Sink = &sink;
    shared.Now = HoldPhase::Go;
    shared.Changed.notify_all();
    // The thread always finishes: its exchange watches the stop flag like every other.
    shared.Changed.wait(lock, [&] { return shared.Done; });
    return std::move(shared.Result);
}

Outcome Send(const HttpRequestInfo& request, const BodySink& sink) {
    if (request.Held) {
        if (auto outcome = SendHeld(*request.Held->State(), sink)) {
            return std::move(*outcome);
        }
    }
    return Perform(ExchangeOf(request), sink);
}

} // namespace

HeldConnection::HeldConnection(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

HeldConnection::~HeldConnection() {
    Close();
}

void HeldConnection::Close() {
    std::lock_guard lock(shared_->Mutex);
    if (shared_->Now == Shared::Phase::Waiting) {
        shared_->Now = Shared::Phase::Cancelled;
        shared_->Changed.notify_all();
    }
}

std::shared_ptr<HeldConnection> HoldConnection(const HttpRequestInfo& request) {
    auto shared = std::make_shared<HeldConnection::Shared>();
    shared->Request = request;
    shared->Request.Held.reset();
    if (!Threads().Start([shared] { KeepHeld(shared); })) {
        return nullptr;
    }
    return std::make_shared<HeldConnection>(std::move(shared));
}

void HttpGlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        // With CURLOPT_NOSIGNAL libcurl leaves SIGPIPE alone; a registrar that drops the
        // connection must end one exchange, not the program.
        IgnoreBrokenPipes();
    });
}

std::string ExtraCaFile() {
    std::lock_guard lock(processLock);
    return processCaFile;
}

void SetProcessCaFile(const std::string& path) {
    std::lock_guard lock(processLock);
    processCaFile = path;
}

void SetHttpTimeouts(const HttpTimeouts& timeouts) {
    std::lock_guard lock(processLock);
    processTimeouts = timeouts;
}

HttpTimeouts CurrentHttpTimeouts() {
    std::lock_guard lock(processLock);
    return processTimeouts;
}

int SendHttpRequest(const HttpRequestInfo& request, std::string& reply, std::string* reason,
                    HttpExchangeFacts* facts) {
    ReplyLineWriter lines(reply);
    const size_t cap = CurrentReplyLimits().PerAttempt;
    size_t kept = 0;
    ReplyCut cut = ReplyCut::None;
    const Outcome outcome = Send(request, [&](long status, std::string_view chunk) {
        if (!IsSuccessStatus(status) && !request.KeepErrorReply) {
            return false; // completed; the reply stays empty
        }
        size_t wanted = std::min(chunk.size(), cap - kept);
        if (wanted < chunk.size()) {
            cut = ReplyCut::AttemptCap;
        }
        if (request.Budget != nullptr) {
            const size_t granted = request.Budget->Take(wanted);
            if (granted < wanted) {
                cut = ReplyCut::RunMemory;
            }
            wanted = granted;
        }
        kept += wanted;
        lines.Add(chunk.substr(0, wanted));
        return cut == ReplyCut::None;
    });
    if (request.Budget != nullptr) {
        request.Budget->Give(kept);
    }
    std::string why;
    int result = 0;
    if (outcome.Code != CURLE_OK || outcome.Status == 0) {
        why = outcome.Code != CURLE_OK ? outcome.Error : "no HTTP status in the reply";
        result = -1;
    } else {
        if (IsSuccessStatus(outcome.Status) || request.KeepErrorReply) {
            lines.Finish();
        }
        if (!IsSuccessStatus(outcome.Status)) {
            why = "HTTP " + std::to_string(outcome.Status);
        }
    }
    if (reason != nullptr) {
        *reason = std::move(why);
    }
    if (facts != nullptr) {
        facts->Status = static_cast<int>(outcome.Status);
        facts->Bytes = outcome.Received;
        facts->FirstByteMs = outcome.FirstByteUs > 0 ? outcome.FirstByteUs / 1000.0 : -1;
        facts->TotalMs = outcome.TotalUs / 1000.0;
        facts->RetryAfter = outcome.RetryAfter;
        facts->Warm = outcome.Warm;
        facts->MayHaveSent = outcome.MayHaveSent;
        facts->Cut = cut;
        facts->Kept = kept;
    }
    return result;
}

HttpGetResult HttpStream(const HttpStreamRequest& request,
                         const std::function<bool(int status, std::string_view chunk)>& sink) {
    HttpGetResult result;
    const Exchange exchange{EffectiveUrl(request.Url, StartsWithNoCase(request.Url, "https://")),
                            request.Post, request.Headers, request.Body};
    const Outcome outcome = Perform(exchange, [&](long status, std::string_view chunk) {
        return sink(static_cast<int>(status), chunk);
    });
    if (outcome.Code != CURLE_OK || outcome.Status == 0) {
        result.Error = outcome.Code != CURLE_OK ? outcome.Error : "no HTTP status in the reply";
        return result;
    }
    result.Status = static_cast<int>(outcome.Status);
    result.ContentLength = outcome.ContentLength;
    return result;
}

HttpGetResult HttpGet(const std::string& url, const std::string& headers, size_t maxBytes) {
    std::string body;
    HttpGetResult result = HttpStream({url, headers}, [&](int, std::string_view chunk) {
        body.append(chunk.substr(0, maxBytes - body.size()));
        return body.size() < maxBytes;
    });
    result.Body = std::move(body);
    return result;
}

} // namespace regsniper
