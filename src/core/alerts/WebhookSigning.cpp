#include "core/alerts/WebhookSigning.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace regsniper {

std::string HmacSha256Base64(std::string_view key, std::string_view message) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &length);
    std::string encoded(4 * ((length + 2) / 3), '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()), digest,
                                        static_cast<int>(length));
    encoded.resize(static_cast<size_t>(written));
    return encoded;
}

std::string UrlEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
            (byte >= '0' && byte <= '9') || c == '-' || c == '_' || c == '.' || c == '~') {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 15];
        }
    }
    return encoded;
}

std::string DingTalkSign(std::string_view secret, int64_t timestampMs) {
    const std::string message = std::to_string(timestampMs) + "\n" + std::string(secret);
    return UrlEncode(HmacSha256Base64(secret, message));
}

std::string FeishuSign(std::string_view secret, int64_t timestampSeconds) {
    const std::string key = std::to_string(timestampSeconds) + "\n" + std::string(secret);
    return HmacSha256Base64(key, "");
}

} // namespace regsniper
