#include "core/text/Decimal.h"

#include "core/text/TextLimits.h"

namespace regsniper {

namespace {
constexpr int64_t kLargestWhole = 1'000'000'000'000;
}

std::optional<int64_t> ParseDecimal(std::string_view text, int64_t scale) {
    text = TrimBlanks(text);
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const auto digits = [](std::string_view part) {
        return part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if ((whole.empty() && fraction.empty()) || !digits(whole) || !digits(fraction) ||
        whole.size() > 13) {
        return std::nullopt;
    }
    int64_t value = 0;
    for (const char c : whole) {
        value = value * 10 + (c - '0');
    }
    if (value > kLargestWhole) {
        return std::nullopt;
    }
    value *= scale;
    int64_t place = scale;
    for (const char c : fraction) {
        place /= 10;
        if (place == 0) {
            return std::nullopt;
        }
        value += (c - '0') * place;
    }
    return value;
}

std::string FormatDecimal(int64_t units, int64_t scale) {
    std::string text = std::to_string(units / scale);
    int64_t rest = units % scale;
    if (rest == 0) {
        return text;
    }
    text += '.';
    for (int64_t place = scale / 10; place > 0 && rest > 0; place /= 10) {
        text += static_cast<char>('0' + rest / place);
        rest %= place;
    }
    return text;
}

} // namespace regsniper
