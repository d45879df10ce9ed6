// The signatures the chat services ask of a robot with a secret, as their documentation gives
// them: both are HMAC-SHA256 in base64, over different texts with different keys.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace regsniper {

// DingTalk: key = secret, message = "<timestamp ms>\n<secret>"; sent URL-encoded in the query.
std::string DingTalkSign(std::string_view secret, int64_t timestampMs);

// Feishu/Lark: key = "<timestamp s>\n<secret>", message empty; sent as is in the JSON body.
std::string FeishuSign(std::string_view secret, int64_t timestampSeconds);

} // namespace regsniper
