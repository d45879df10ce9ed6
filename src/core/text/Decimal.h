// Decimal amounts (prices, budgets) as exact whole numbers of ten-thousandths, so that sums of
// "8.99" and "0.01" never drift as floating point would.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace regsniper {

inline constexpr int64_t kDecimalScale = 10000;

// "8.99", "12", "0.0001", " 3.5 " into units of 1/`scale` (scale a power of ten); nothing for a
// sign, an exponent, more decimals than the scale holds, no digits or a value past 10^12.
std::optional<int64_t> ParseDecimal(std::string_view text, int64_t scale = kDecimalScale);

// The amount as a person writes it: "8.99", "12", "0.0001".
std::string FormatDecimal(int64_t units, int64_t scale = kDecimalScale);

} // namespace regsniper
