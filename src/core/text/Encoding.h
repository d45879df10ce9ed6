// Character sets: our text is UTF-8; files and downloads made on Windows may be legacy GBK.
#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace regsniper {

class CharsetConversion;

bool IsValidUtf8(std::string_view text);

// Converts GBK (code page 936, as GB18030 reads it) to UTF-8; bytes that do not convert are
// dropped.
std::string GbkToUtf8(std::string_view text);

// Converts from any character set the system knows (bytes that do not convert are dropped).
std::string ConvertToUtf8(std::string_view text, const char* charset);

// One conversion to UTF-8, opened once for many texts (the lines of a list file). Bytes that do
// not convert are dropped; when the character set is unknown the text is kept as it is.
class Utf8Converter {
public:
    explicit Utf8Converter(const char* charset);
    ~Utf8Converter();
    Utf8Converter(const Utf8Converter&) = delete;
    Utf8Converter& operator=(const Utf8Converter&) = delete;
    std::string Convert(std::string_view text);

private:
    std::unique_ptr<CharsetConversion> conversion_;
};

// Text read from outside: kept as it is when it is valid UTF-8, otherwise converted from GBK.
std::string LegacyTextToUtf8(std::string_view text);

// The longest prefix of at most maxBytes bytes that does not split a UTF-8 character.
std::string_view Utf8Prefix(std::string_view text, size_t maxBytes);

} // namespace regsniper
