// The one conversion loop over iconv that both directions of our character-set handling use.
#pragma once
#include <string>
#include <string_view>

namespace regsniper {

// What becomes of input the conversion cannot take (invalid, cut off, or not in the target set).
enum class Unconvertible {
    DropByte,     // that byte is dropped and the rest converted (reading legacy text)
    MarkUtf8Char, // the whole UTF-8 character becomes one '?' (writing to a legacy set)
};

// Runs the open conversion `cd` (an iconv_t) over the whole text from a fresh start.
std::string RunIconv(void* cd, std::string_view text, Unconvertible policy);

} // namespace regsniper
