/*
 * Decides in one pass over the bytes whether a text can serve as a domain name, and words the
 * message for one that cannot.
 */
#include "core/text/DomainName.h"

#include "core/text/Encoding.h"

namespace regsniper {

namespace {
constexpr size_t kLongestName = 253;
constexpr size_t kQuotedBytes = 200;

bool IsLabelByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c >= 0x80;
}
} // namespace

bool IsRegistrableName(std::string_view name) {
    if (name.empty() || name.size() > kLongestName || name.front() == '.' || name.back() == '.') {
        return false;
    }
    char previous = '\0';
    for (const char c : name) {
        // A dot fails only after another dot, other bytes fail unless allowed in a label: "a..cn"
        // stops at the second dot.
        if (c == '.' ? previous == '.' : !IsLabelByte(static_cast<unsigned char>(c))) {
            return false;
        }
        previous = c;
    }
    return true;
}

std::string NotADomainMessage(std::string_view text) {
    return "域名" + std::string(Utf8Prefix(text, kQuotedBytes)) + "格式不正确";
}

} // namespace regsniper
