/*
 * Delivers one alert to one target and blocks the calling thread until that is over. DeliverAlert
 * sends the desktop down its own single-try path and runs webhooks through a retry loop around
 * PostOnce, which builds, sends and judges one request. A failure travels as text in
 * AlertResult::Error and is logged at each try. The program's ending cuts short both a running
 * transfer and a pause between tries.
 */
#include "core/alerts/AlertDelivery.h"

#include "core/alerts/DesktopNotification.h"
#include "core/alerts/WebhookRequest.h"
#include "core/interfaces/HttpClient.h"
#include "core/runtime/ThreadRegistry.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>

namespace regsniper {

namespace {

// A reply longer than this is none of the services' acknowledgements: the rest is not kept.
constexpr size_t kMaxReplyBytes = 65536;

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// curl takes any return value but the full chunk size as a write error, so the size is returned
// even when bytes are dropped. With 65000 bytes held, a chunk of 1000 adds 536.
size_t KeepReply(char* data, size_t size, size_t count, void* user) {
    auto* reply = static_cast<std::string*>(user);
    reply->append(data,
                  std::min(size * count, kMaxReplyBytes - std::min(reply->size(), kMaxReplyBytes)));
    return size * count;
}

// A nonzero return makes curl abort the transfer, so an ending program need not sit out the
// timeout.
int AbortWhenStopping(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return Threads().Stopping() ? 1 : 0;
}

// One POST; true when the service took the message, else `error` says why.
bool PostOnce(const AlertTarget& target, const Alert& alert, const AlertDeliveryOptions& options,
              std::string& error) {
    // Signed anew on every try: the services refuse a timestamp that is too old.
    const WebhookRequest request = BuildWebhookRequest(target, alert, NowMs());
    if (target.Url.empty()) {
        error = "no address set";
        return false;
    }
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> headers(
        curl_slist_append(nullptr, "Content-Type: application/json; charset=utf-8"),
        curl_slist_free_all);
    if (curl == nullptr || headers == nullptr) {
        error = "out of memory";
        return false;
    }
    std::string reply;
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, request.Url.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    // curl keeps this pointer and the header list without copying them, so `request` and `headers`
    // must live until curl_easy_perform returns.
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.Body.c_str());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.Body.size()));
    // Keeps curl from using signals for its timeouts, which do not mix with deliveries on several
    // threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // The CA the registrars' exchanges trust beside the system store (a private CA, a proxy's).
    const std::string caFile = ExtraCaFile();
    if (!caFile.empty()) {
        curl_easy_setopt(handle, CURLOPT_CAINFO, caFile.c_str());
    }
    // Limits the whole transfer, connecting included, not just the wait for a reply.
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(options.Timeout.count()));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, KeepReply);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &reply);
    // Progress calls are off by default; without this line AbortWhenStopping would never run.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, AbortWhenStopping);
    const CURLcode code = curl_easy_perform(handle);
    if (code != CURLE_OK) {
        error = curl_easy_strerror(code);
        return false;
    }
    // curl reports CURLE_OK for an HTTP error status too, so the status and the reply decide
    // whether the message was taken.
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    return WebhookAccepted(target.Kind, status, reply, error);
}

void LogFailure(const AlertTarget& target, int attempt, const std::string& error) {
    std::fprintf(stderr, "提醒发送失败（%s，第%d次）：%s\n", target.Name.c_str(), attempt,
                 error.c_str());
}

// Error is kept when the fallback shows the alert, so a result can be Delivered and still carry
// the reason the notification service failed.
AlertResult DeliverToDesktop(const AlertTarget& target, const Alert& alert) {
    AlertResult result{target.Name, false, 1, ""};
    if (SendDesktopNotification(AlertTitle(alert), AlertText(alert), result.Error)) {
        result.Delivered = true;
        return result;
    }
    LogFailure(target, 1, result.Error);
    // No notification service (or a broken one) is not worth retrying: the tray says it.
    result.Delivered = ShowDesktopFallback(AlertTitle(alert), AlertText(alert));
    return result;
}

} // namespace

AlertDeliveryOptions AlertDeliveryOptionsFrom(const SettingsTable& settings) {
    AlertDeliveryOptions options;
    options.FirstPause = std::chrono::milliseconds(settings.GetNumber("alert_retry_pause_ms"));
    return options;
}

AlertResult DeliverAlert(const AlertTarget& target, const Alert& alert,
                         const AlertDeliveryOptions& options) {
    if (target.Kind == AlertTargetKind::Desktop) {
        return DeliverToDesktop(target, alert);
    }
    AlertResult result{target.Name, false, 0, ""};
    auto pause = options.FirstPause;
    // With the default 3 tries and 2000 ms, the pauses are 2 s and 4 s; with three full timeouts
    // of 15 s a delivery can take about 51 s.
    while (result.Tries < options.Tries) {
        ++result.Tries;
        if (PostOnce(target, alert, options, result.Error)) {
            result.Delivered = true;
            // Drops the error of an earlier try, so a delivered webhook alert has an empty Error.
            result.Error.clear();
            return result;
        }
        LogFailure(target, result.Tries, result.Error);
        // The count is tested first, so no pause follows the last try.
        if (result.Tries < options.Tries && !Threads().SleepFor(pause)) {
            break; // the program is ending
        }
        pause *= 2;
    }
    return result;
}

} // namespace regsniper
