#include "core/interfaces/WarmExchange.h"

#include "core/interfaces/ConnectionHold.h"
#include "core/runtime/ThreadRegistry.h"
#include "core/shell/PreciseWake.h"

#include <curl/curl.h>

#include <memory>
#include <string_view>

namespace regsniper {

namespace {

using std::chrono::system_clock;

// The connection opened ahead, then fresh ones at the moment when it was lost or could not be
// had (as many as a registration exchange tries).
constexpr int kMostConnections = 3;
// A reply that stops moving for this long ends the exchange, as in every registration exchange.
constexpr long kReceiveQuietSeconds = 700;

struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, SlistDeleter>;

// One entry per header line; the request goes out whole, without waiting for a go-ahead.
HeaderList HeaderLines(std::string_view block) {
    HeaderList list(curl_slist_append(nullptr, "Expect:"));
    for (size_t end; !block.empty();
         block.remove_prefix(end == block.npos ? block.size() : end + 1)) {
        end = block.find('\n');
        std::string line(block.substr(0, end));
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty()) {
            list.reset(curl_slist_append(list.release(), line.c_str()));
        }
    }
    return list;
}

size_t OnBody(char* bytes, size_t, size_t count, void* body) {
    static_cast<std::string*>(body)->append(bytes, count);
    return count;
}

int OnProgress(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return Threads().Stopping() ? 1 : 0;
}

struct Attempt {
    ConnectionHold::Ending Ending = ConnectionHold::Ending::Pending;
    long Status = 0;
    std::string Body;
    std::string Error;
};

// One connection, held until `moment`. The verification rules are those of every registration
// exchange: peer and host name checked, a fresh connection, TLS session and look-up each time.
Attempt Connect(const WarmRequest& request, system_clock::time_point moment,
                const std::function<bool()>& cancelled) {
    Attempt attempt;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), curl_easy_cleanup);
    const HeaderList headers = HeaderLines(request.Headers);
    HeaderList resolve(request.ResolveEntry.empty()
                           ? nullptr
                           : curl_slist_append(nullptr, request.ResolveEntry.c_str()));
    if (!easy || !headers) {
        attempt.Error = curl_easy_strerror(CURLE_OUT_OF_MEMORY);
        return attempt;
    }
    CURL* handle = easy.get();
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(handle, CURLOPT_URL, request.Url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(handle, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(handle, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(handle, CURLOPT_DNS_CACHE_TIMEOUT, 0L);
    curl_easy_setopt(handle, CURLOPT_SSL_SESSIONID_CACHE, 0L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(request.ConnectTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request.CaFile.empty()) {
        curl_easy_setopt(handle, CURLOPT_CAINFO, request.CaFile.c_str());
    }
    curl_easy_setopt(handle, CURLOPT_RESOLVE, resolve.get());
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    if (request.Post) {
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.Body.size()));
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.Body.data());
    }
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &attempt.Body);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, kReceiveQuietSeconds);
    ConnectionHold hold(moment, cancelled);
    hold.Install(handle);

    const CURLcode code = curl_easy_perform(handle);
    attempt.Ending = hold.Result();
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &attempt.Status);
    if (code != CURLE_OK) {
        attempt.Error = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
    }
    return attempt;
}

} // namespace

WarmResult SendAtMoment(const WarmRequest& request, system_clock::time_point moment,
                        const std::function<bool()>& cancelled) {
    WarmResult result;
    for (int connection = 0; connection < kMostConnections; ++connection) {
        const bool ahead = system_clock::now() < moment;
        Attempt attempt = Connect(request, moment, cancelled);
        if (attempt.Ending == ConnectionHold::Ending::Released) {
            result.How = ahead ? WarmResult::Path::Warm : WarmResult::Path::Cold;
            result.Status = attempt.Status;
            result.Body = std::move(attempt.Body);
            result.Error = std::move(attempt.Error);
            return result;
        }
        if (attempt.Ending == ConnectionHold::Ending::Cancelled) {
            result.Error = "cancelled before the moment";
            return result;
        }
        result.Error = attempt.Ending == ConnectionHold::Ending::ServerClosed
                           ? "the server closed the connection held for the moment"
                           : std::move(attempt.Error);
        // A server that drops idle connections would drop the next one too, and one that could
        // not be reached ahead may be there at the moment: a fresh connection then.
        if (ahead && SleepUntilRealTime(moment, cancelled) != WakeReason::Reached) {
            result.Error = "cancelled before the moment";
            return result;
        }
    }
    return result;
}

} // namespace regsniper
