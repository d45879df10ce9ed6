// The HTTP request each chat webhook takes for an alert, and how each tells that it took it.
#pragma once
#include "core/alerts/Alert.h"
#include "core/alerts/AlertTargets.h"

#include <cstdint>
#include <string>

namespace regsniper {

struct WebhookRequest {
    std::string Url;
    std::string Body; // JSON, POSTed as application/json
};

// `nowMs` is the signing time of DingTalk (milliseconds) and Feishu (seconds).
WebhookRequest BuildWebhookRequest(const AlertTarget& target, const Alert& alert, int64_t nowMs);

// True when the reply says the message was taken; else `error` says why, in the service's own
// words where it gives some.
bool WebhookAccepted(AlertTargetKind kind, long status, const std::string& body,
                     std::string& error);

} // namespace regsniper
