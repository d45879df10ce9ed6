#include "core/text/CharsetOut.h"

#include "core/platform/CharsetConversion.h"
#include "core/text/HexDigits.h"

namespace regsniper {

std::string ConvertFromUtf8(std::string_view text, const char* charset) {
    CharsetConversion conversion(charset, "UTF-8");
    if (!conversion.IsOpen()) {
        return std::string(text);
    }
    return conversion.Run(text, Unconvertible::MarkUtf8Char);
}

std::string Utf8ToGbk(std::string_view text) {
    return ConvertFromUtf8(text, "GBK");
}

std::string PercentEncode(std::string_view bytes) {
    std::string out;
    // Room for the worst case, where each byte becomes three characters.
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        // Plain char may be signed; unsigned, the GBK bytes D6 D0 come out as "%D6%D0".
        const auto b = static_cast<unsigned char>(c);
        const bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
                                (b >= '0' && b <= '9') || b == '-' || b == '.' || b == '_' ||
                                b == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            AppendHexByte(out, b, HexLetters::Upper);
        }
    }
    return out;
}

} // namespace regsniper
