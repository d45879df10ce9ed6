// One conversion between UTF-8 and another character set, opened once for many texts: iconv on
// Linux, the Windows code pages (936 for GBK) on Windows.
#pragma once
#include <string>
#include <string_view>

namespace regsniper {

// What becomes of input the conversion cannot take (invalid, cut off, or not in the target set).
enum class Unconvertible {
    DropByte,     // that byte is dropped and the rest converted (reading legacy text)
    MarkUtf8Char, // the whole UTF-8 character becomes one '?' (writing to a legacy set)
};

class CharsetConversion {
public:
    // From the set named `from` to the set named `to` (names as iconv knows them: "GBK",
    // "GB18030", "BIG5", ...); one of the two is "UTF-8".
    CharsetConversion(const char* to, const char* from);
    ~CharsetConversion();
    CharsetConversion(const CharsetConversion&) = delete;
    CharsetConversion& operator=(const CharsetConversion&) = delete;

    // False when the system knows no such character set.
    bool IsOpen() const;
    // Converts the whole text from a fresh start.
    std::string Run(std::string_view text, Unconvertible policy);

private:
    void* state_;
};

// The length of the UTF-8 sequence that starts with `lead`; 1 for a stray byte.
size_t Utf8SequenceLength(unsigned char lead);

} // namespace regsniper
