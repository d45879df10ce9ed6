// The signatures the chat services ask of a robot with a secret, as their documentation gives
// them: both are HMAC-SHA256 in base64, over different texts with different keys.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace regsniper {

std::string HmacSha256Base64(std::string_view key, std::string_view message);

// Percent-encodes every byte but letters, digits and "-_.~".
std::string UrlEncode(std::string_view text);

// DingTalk: key = secret, message = "<timestamp ms>\n<secret>"; sent URL-encoded in the query.
std::string DingTalkSign(std::string_view secret, int64_t timestampMs);

// Feishu/Lark: key = "<timestamp s>\n<secret>", message empty; sent as is in the JSON body.
std::string FeishuSign(std::string_view secret, int64_t timestampSeconds);

} // namespace regsniper
