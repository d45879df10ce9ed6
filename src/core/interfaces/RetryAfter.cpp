#include "core/interfaces/RetryAfter.h"

#include "core/platform/CivilTime.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <string>

namespace regsniper {

namespace {

// A CR is removed only at the end, where a raw header line may have left it.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

// Case-sensitive; -1 marks an unknown name, which the range check in ParseHttpDate refuses.
int MonthIndex(const char* name) {
    static constexpr std::array<std::string_view, 12> kMonths{
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const auto it = std::find(kMonths.begin(), kMonths.end(), std::string_view(name));
    return it == kMonths.end() ? -1 : static_cast<int>(it - kMonths.begin());
}

// The three date forms a recipient must accept; the time is always GMT.
std::optional<std::time_t> ParseHttpDate(const std::string& text) {
    std::tm tm{};
    char month[4] = {};
    int year = 0;
    char zone[4] = {};
    int fields = std::sscanf(text.c_str(), "%*[A-Za-z], %d %3s %d %d:%d:%d %3s", &tm.tm_mday, month,
                             &year, &tm.tm_hour, &tm.tm_min, &tm.tm_sec, zone);
    if (fields != 7) {
        fields = std::sscanf(text.c_str(), "%*[A-Za-z], %d-%3s-%d %d:%d:%d %3s", &tm.tm_mday, month,
                             &year, &tm.tm_hour, &tm.tm_min, &tm.tm_sec, zone);
        if (fields == 7 && year < 100) {
            year += year < 70 ? 2000 : 1900;
        }
    }
    if (fields != 7) {
        fields = std::sscanf(text.c_str(), "%*3s %3s %d %d:%d:%d %d", month, &tm.tm_mday,
                             &tm.tm_hour, &tm.tm_min, &tm.tm_sec, &year);
        if (fields != 6) {
            return std::nullopt;
        }
        zone[0] = 'G', zone[1] = 'M', zone[2] = 'T';
    }
    tm.tm_mon = MonthIndex(month);
    // An HTTP-date's year has four digits; outside them the arithmetic below would overflow.
    if (tm.tm_mon < 0 || std::string_view(zone) != "GMT" || tm.tm_mday < 1 || tm.tm_mday > 31 ||
        tm.tm_hour < 0 || tm.tm_hour > 23 || tm.tm_min < 0 || tm.tm_min > 59 || tm.tm_sec < 0 ||
        tm.tm_sec > 60 || year < 1000 || year > 9999) {
        return std::nullopt;
    }
    tm.tm_year = year - 1900;
    return UtcMoment(tm);
}

} // namespace

std::optional<std::chrono::seconds> ParseRetryAfter(std::string_view value,
                                                    std::chrono::system_clock::time_point now) {
    value = Trim(value);
    if (value.empty()) {
        return std::nullopt;
    }
    // A sign is not a digit, so "-5" goes on to the date parser and gives nothing.
    if (value.find_first_not_of("0123456789") == std::string_view::npos) {
        // Digits beyond what a day holds are a day; no need to convert them all.
        if (value.size() > 6) {
            return kLongestRetryAfter;
        }
        // At most six digits get here, so stol cannot overflow. "120" gives 120 seconds, and
        // "200000" is cut to 86400.
        return std::min(std::chrono::seconds(std::stol(std::string(value))), kLongestRetryAfter);
    }
    const auto date = ParseHttpDate(std::string(value));
    if (!date) {
        return std::nullopt;
    }
    // In whole seconds first: the clock's own unit cannot hold every four-digit year.
    const std::chrono::seconds ahead =
        std::chrono::seconds(*date) -
        std::chrono::floor<std::chrono::seconds>(now.time_since_epoch());
    // Both bounds are settled before the subtraction at the end, which then handles only dates
    // within a day of now.
    if (ahead > kLongestRetryAfter) {
        return kLongestRetryAfter;
    }
    if (ahead <= std::chrono::seconds(0)) {
        return std::chrono::seconds(0);
    }
    // Rounded up so the pause does not end before the date: from 10.4 s to 13 s is 2.6 s, which
    // gives 3.
    return std::chrono::ceil<std::chrono::seconds>(std::chrono::system_clock::from_time_t(*date) -
                                                   now);
}

} // namespace regsniper
