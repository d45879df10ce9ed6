#include "core/text/DomainName.h"

#include "core/text/Encoding.h"

#include <idn2.h>

#include <algorithm>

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
        if (c == '.' ? previous == '.' : !IsLabelByte(static_cast<unsigned char>(c))) {
            return false;
        }
        previous = c;
    }
    return name.find('.') != std::string_view::npos;
}

std::optional<std::string> LookupFormOf(std::string_view name) {
    if (std::all_of(name.begin(), name.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return std::string(name);
    }
    char* ascii = nullptr;
    const int status =
        idn2_to_ascii_8z(std::string(name).c_str(), &ascii, IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL);
    if (status != IDN2_OK) {
        return std::nullopt;
    }
    std::string form(ascii);
    idn2_free(ascii);
    return form;
}

std::string NotADomainMessage(std::string_view text) {
    return "域名" + std::string(Utf8Prefix(text, kQuotedBytes)) + "格式不正确";
}

} // namespace regsniper
