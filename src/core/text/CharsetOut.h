// Turning our UTF-8 text into the legacy character set a registrar expects on the wire.
#pragma once
#include <string>
#include <string_view>

namespace regsniper {

// Converts UTF-8 text to `charset` (any name the system knows). A character the target set cannot
// hold becomes '?', so the registrar sees that something was lost instead of a silently shorter
// value; invalid UTF-8 bytes likewise become '?'. Unknown charset: the text is returned as is.
std::string ConvertFromUtf8(std::string_view text, const char* charset);

// UTF-8 to GBK (code page 936), the set of Chinese registrar APIs.
std::string Utf8ToGbk(std::string_view text);

// Percent-encodes every byte outside A-Z a-z 0-9 and "-._~" as %XX with upper-case hex digits.
std::string PercentEncode(std::string_view bytes);

} // namespace regsniper
