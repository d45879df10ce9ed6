#include "core/text/Encoding.h"

#include "core/platform/CharsetConversion.h"

#include <cstdint>
#include <cstring>

namespace regsniper {

bool IsValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            // Runs of ASCII, most of any text, are passed over eight bytes at a time.
            ++i;
            for (uint64_t word; i + 8 <= n; i += 8) {
                std::memcpy(&word, p + i, 8);
                if ((word & 0x8080808080808080ull) != 0) {
                    break;
                }
            }
            continue;
        }
        size_t extra = 0;
        uint32_t cp = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= n) {
            return false;
        }
        for (size_t k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF))) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

std::string GbkToUtf8(std::string_view text) {
    return ConvertToUtf8(text, "GB18030");
}

std::string ConvertToUtf8(std::string_view text, const char* charset) {
    Utf8Converter converter(charset);
    return converter.Convert(text);
}

Utf8Converter::Utf8Converter(const char* charset)
    : conversion_(std::make_unique<CharsetConversion>("UTF-8", charset)) {}

Utf8Converter::~Utf8Converter() = default;

std::string Utf8Converter::Convert(std::string_view text) {
    if (!conversion_->IsOpen()) {
        return std::string(text);
    }
    return conversion_->Run(text, Unconvertible::DropByte);
}

std::string LegacyTextToUtf8(std::string_view text) {
    return IsValidUtf8(text) ? std::string(text) : GbkToUtf8(text);
}

std::string_view Utf8Prefix(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return text;
    }
    size_t end = maxBytes;
    // text[end] is the first byte left out; while it is a continuation byte, the cut lies inside a
    // character. For E4 B8 AD and a maximum of 2, end goes 2, 1, 0 and the result is empty.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end);
}

} // namespace regsniper
