// "Read as a number": the leading decimal number of a text, the one rule used everywhere.
#pragma once
#include <cstdint>
#include <string_view>

namespace regsniper {

// Skips leading blanks, takes an optional sign and the decimal digits that follow; 0 when there
// are none. Values beyond the int32 range are clamped to it.
int32_t ReadNumber(std::string_view text);

} // namespace regsniper
