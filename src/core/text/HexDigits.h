// A byte as two hex digits: lower case for a digest's hex form, upper case for percent-encoding.
#pragma once
#include <string>

namespace regsniper {

enum class HexLetters { Lower, Upper };

inline void AppendHexByte(std::string& out, unsigned char byte, HexLetters letters) {
    const char* digits = letters == HexLetters::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
}

} // namespace regsniper
