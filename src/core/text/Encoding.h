// Character sets: our text is UTF-8; files and downloads made on Windows may be legacy GBK.
#pragma once
#include <string>
#include <string_view>

namespace regsniper {

bool IsValidUtf8(std::string_view text);

// Converts GBK (code page 936, as GB18030 reads it) to UTF-8; bytes that do not convert are
// dropped.
std::string GbkToUtf8(std::string_view text);

// Converts from any character set iconv knows (bytes that do not convert are dropped).
std::string ConvertToUtf8(std::string_view text, const char* charset);

// Text read from outside: kept as it is when it is valid UTF-8, otherwise converted from GBK.
std::string LegacyTextToUtf8(std::string_view text);

// The longest prefix of at most maxBytes bytes that does not split a UTF-8 character.
std::string_view Utf8Prefix(std::string_view text, size_t maxBytes);

} // namespace regsniper
