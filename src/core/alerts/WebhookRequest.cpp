/*
 * Builds the request each service expects and judges its answer, without sending anything or
 * keeping any state. BuildWebhookRequest starts from the target's address and fills in the body,
 * adding a signature or token where the service takes one. WebhookAccepted looks at the HTTP
 * status first and, for the chat services, also at the result inside the JSON.
 */
#include "core/alerts/WebhookRequest.h"

#include "core/alerts/WebhookSigning.h"
#include "core/history/HistoryText.h"

#include <nlohmann/json.hpp>

namespace regsniper {

namespace {

using Json = nlohmann::ordered_json;

// Bytes that are not valid UTF-8 become the replacement character; the default handler would throw
// instead, and the alert would be lost.
std::string Dump(const Json& json) {
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The robots' text message: {"msgtype":"text","text":{"content":...}} (DingTalk and WeCom).
std::string RobotText(const Alert& alert) {
    return Dump(Json{{"msgtype", "text"}, {"text", {{"content", AlertText(alert)}}}});
}

// An address that already has a query, such as one ending in `?token=x`, is continued with `&`; a
// second `?` would not start a new parameter.
std::string WithQuery(const std::string& url, const std::string& query) {
    return url + (url.find('?') == std::string::npos ? "?" : "&") + query;
}

} // namespace

WebhookRequest BuildWebhookRequest(const AlertTarget& target, const Alert& alert, int64_t nowMs) {
    WebhookRequest request{target.Url, ""};
    switch (target.Kind) {
    // The desktop takes no HTTP request, so the body stays empty.
    case AlertTargetKind::Desktop:
        break;
    case AlertTargetKind::Webhook:
        request.Body = Dump(Json{{"event", "alert"},
                                 {"verdict", AlertVerdictName(alert.Kind)},
                                 {"domain", alert.Domain},
                                 {"interface", alert.Interface},
                                 {"time", LocalTimeText(alert.WallMs)},
                                 {"time_ms", alert.WallMs},
                                 {"text", AlertText(alert)}});
        break;
    case AlertTargetKind::DingTalk:
        if (!target.Secret.empty()) {
            // The service computes the signature again from the timestamp it receives, so both
            // must come from the same nowMs. DingTalkSign has already percent-encoded its result.
            request.Url = WithQuery(target.Url, "timestamp=" + std::to_string(nowMs) +
                                                    "&sign=" + DingTalkSign(target.Secret, nowMs));
        }
        request.Body = RobotText(alert);
        break;
    case AlertTargetKind::WeCom:
        request.Body = RobotText(alert);
        break;
    case AlertTargetKind::Feishu: {
        Json body;
        if (!target.Secret.empty()) {
            // The signed second and the sent one must be the same: 1700000000123 ms gives
            // 1700000000 in both, sent as a string.
            const int64_t seconds = nowMs / 1000;
            body["timestamp"] = std::to_string(seconds);
            body["sign"] = FeishuSign(target.Secret, seconds);
        }
        body["msg_type"] = "text";
        body["content"] = {{"text", AlertText(alert)}};
        request.Body = Dump(body);
        break;
    }
    case AlertTargetKind::Telegram:
        // The token is part of the path, which makes request.Url itself a secret.
        request.Url = target.Url + "/bot" + target.Secret + "/sendMessage";
        request.Body = Dump(Json{{"chat_id", target.ChatId}, {"text", AlertText(alert)}});
        break;
    }
    return request;
}

bool WebhookAccepted(AlertTargetKind kind, long status, const std::string& body,
                     std::string& error) {
    // With exceptions off, a body that is not JSON gives a discarded value. It is no object, so
    // `number` then returns -1 and `text` an empty string.
    const Json reply = Json::parse(body, nullptr, false);
    const bool object = reply.is_object();
    // Missing or non-integer codes give -1, so a reply without a code never passes for the 0 that
    // means success.
    auto number = [&](const char* key) -> long {
        return object && reply.contains(key) && reply[key].is_number_integer()
                   ? reply[key].get<long>()
                   : -1;
    };
    auto text = [&](const char* key) {
        return object && reply.contains(key) ? reply[key].dump() : std::string();
    };
    bool taken = status >= 200 && status < 300;
    std::string said;
    switch (kind) {
    case AlertTargetKind::DingTalk:
    case AlertTargetKind::WeCom:
        // Both answer HTTP 200 with {"errcode":0,"errmsg":"ok"}; a refusal only in errcode.
        taken = taken && object && number("errcode") == 0;
        said = text("errcode") + " " + text("errmsg");
        break;
    case AlertTargetKind::Feishu:
        // {"code":0,...}; older bots answer {"StatusCode":0,...}.
        taken = taken && object && (number("code") == 0 || number("StatusCode") == 0);
        said = text("code") + " " + text("msg");
        break;
    case AlertTargetKind::Telegram:
        taken = taken && object && reply.contains("ok") && reply["ok"] == true;
        said = text("error_code") + " " + text("description");
        break;
    // A plain webhook has no agreed reply, so the HTTP status alone decides.
    case AlertTargetKind::Webhook:
    case AlertTargetKind::Desktop:
        break;
    }
    if (!taken) {
        // With both parts missing, `said` is just the space between them, hence the test for more
        // than one character. A DingTalk reply of status 200 with errcode 7 and errmsg "no" gives
        // `HTTP 200: 7 "no"`, the quotes coming from dump.
        error = "HTTP " + std::to_string(status) + (said.size() > 1 ? ": " + said : "");
    }
    return taken;
}

} // namespace regsniper
