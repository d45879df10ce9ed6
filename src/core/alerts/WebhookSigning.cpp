/*
 * Computes the two robot signatures through one shared HMAC-SHA256 and base64 helper; they differ
 * in which text is the key and which the message.
 */
#include "core/alerts/WebhookSigning.h"

#include "core/text/CharsetOut.h"
#include "core/text/Digests.h"

namespace regsniper {

namespace {
std::string HmacSha256Base64(std::string_view key, std::string_view message) {
    return Base64Of(Hmac(DigestKind::Sha256, key, message));
}
} // namespace

std::string DingTalkSign(std::string_view secret, int64_t timestampMs) {
    const std::string message = std::to_string(timestampMs) + "\n" + std::string(secret);
    // Base64 can hold `+`, `/` and `=`, which a query may misread.
    return PercentEncode(HmacSha256Base64(secret, message));
}

std::string FeishuSign(std::string_view secret, int64_t timestampSeconds) {
    const std::string key = std::to_string(timestampSeconds) + "\n" + std::string(secret);
    return HmacSha256Base64(key, "");
}

} // namespace regsniper
