/*
 * Turns a typed moment such as "03-07 09:05:00.250" into the instant a timer should fire.
 * ParseDropMoment reads and range-checks the fields, PlaceDropMoment gives them a year relative to
 * now and refuses impossible or too distant dates, ToRealTime converts the result through the
 * local time zone, and FiringDeadline subtracts lead and clock offset. The functions share no
 * state; the parsing and placing steps report failure as an empty result or false, with a text in
 * `error`.
 */
#include "core/snipe/DropMoment.h"

#include "core/snipe/ScheduledStart.h"

#include <cstdio>
#include <ctime>

namespace regsniper {

namespace {

using namespace std::chrono;

// Reads one to `maxDigits` decimal digits at the front of `text`.
std::optional<int> TakeDigits(std::string_view& text, size_t maxDigits, size_t* taken = nullptr) {
    // On failure `text` is left untouched. Surplus digits stay in it: "123" with a limit of 2
    // gives 12 and leaves "3", which the caller's next separator or end test rejects. The callers'
    // limits of at most 5 digits keep the value well inside an int.
    size_t count = 0;
    int value = 0;
    while (count < text.size() && count < maxDigits && text[count] >= '0' && text[count] <= '9') {
        value = value * 10 + (text[count] - '0');
        ++count;
    }
    if (count == 0) {
        return std::nullopt;
    }
    text.remove_prefix(count);
    if (taken != nullptr) {
        *taken = count;
    }
    return value;
}

// Consumes the character only on a match, so an optional part can be probed without losing input.
bool TakeChar(std::string_view& text, char c) {
    if (text.empty() || text.front() != c) {
        return false;
    }
    text.remove_prefix(1);
    return true;
}

// The member pointer lets one loop check every field; both bounds are inclusive.
struct FieldRange {
    const char* Name;
    int DropMoment::*Field;
    int Low;
    int High;
};

// Days run to 31 for every month here; whether the month really has that day is settled later, in
// PlaceDropMoment.
constexpr FieldRange kRanges[] = {
    {"month", &DropMoment::Month, 1, 12},   {"day", &DropMoment::Day, 1, 31},
    {"hour", &DropMoment::Hour, 0, 23},     {"minute", &DropMoment::Minute, 0, 59},
    {"second", &DropMoment::Second, 0, 59}, {"millisecond", &DropMoment::Millisecond, 0, 999},
};

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int year, int month, int day) {
    const auto date =
        year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                       std::chrono::day{static_cast<unsigned>(day)}};
    return sys_days{date}.time_since_epoch().count();
}

// Wall-clock seconds from `from` to `to`, daylight saving left aside.
int64_t SecondsBetween(const LocalTime& from, const LocalTime& to) {
    // Counting both times from the same epoch carries over month and year ends: from 12-31
    // 23:59:50 to 01-01 00:00:10 is 86400 + 10 - 86390 = 20 seconds.
    const auto seconds = [](const LocalTime& t) {
        return DaysFromCivil(t.Year, t.Month, t.Day) * 86400 + t.Hour * 3600 + t.Minute * 60 +
               t.Second;
    };
    return seconds(to) - seconds(from);
}

std::string TwoDigits(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

} // namespace

std::optional<DropMoment> ParseDropMoment(std::string_view text, std::string& error) {
    const std::string_view whole = text;
    DropMoment moment;
    std::string_view rest = text;
    // Each step runs only if the one before it matched, so a failure leaves all later values empty
    // and `minute` alone tells whether the whole mandatory part was read.
    const auto month = TakeDigits(rest, 2);
    const bool dash = month && TakeChar(rest, '-');
    const auto day = dash ? TakeDigits(rest, 2) : std::nullopt;
    const bool space = day && TakeChar(rest, ' ');
    const auto hour = space ? TakeDigits(rest, 2) : std::nullopt;
    const bool colon = hour && TakeChar(rest, ':');
    const auto minute = colon ? TakeDigits(rest, 2) : std::nullopt;
    bool wellFormed = minute.has_value();
    // Once a colon or a point has been consumed, digits must follow: "10-20 14:00:" is malformed,
    // not a moment with 0 seconds.
    if (wellFormed && TakeChar(rest, ':')) {
        const auto second = TakeDigits(rest, 2);
        wellFormed = second.has_value();
        moment.Second = second.value_or(0);
        if (wellFormed && TakeChar(rest, '.')) {
            size_t digits = 0;
            const auto fraction = TakeDigits(rest, 3, &digits);
            wellFormed = fraction.has_value();
            // The digits are a decimal fraction, so their count sets the scale: ".5" is 5 * 100 =
            // 500 ms, ".05" is 5 * 10 = 50 ms and ".005" is 5 ms.
            moment.Millisecond = fraction.value_or(0) * (digits == 1 ? 100 : digits == 2 ? 10 : 1);
        }
    }
    // Leftover text is an error too, which catches a fourth fraction digit or trailing blanks.
    if (!wellFormed || !rest.empty()) {
        error =
            "the moment \"" + std::string(whole) + "\" is not of the form MM-DD HH:MM[:SS[.mmm]]";
        return std::nullopt;
    }
    // These dereferences rely on the check above: a well-formed text has all four values.
    moment.Month = *month;
    moment.Day = *day;
    moment.Hour = *hour;
    moment.Minute = *minute;
    if (!CheckDropMomentFields(moment, error)) {
        return std::nullopt;
    }
    return moment;
}

bool CheckDropMomentFields(const DropMoment& moment, std::string& error) {
    // The first field out of range, in table order, supplies the message: month 13 gives "month 13
    // never comes: it runs 01-12".
    for (const FieldRange& range : kRanges) {
        const int value = moment.*range.Field;
        if (value < range.Low || value > range.High) {
            error = std::string(range.Name) + " " + TwoDigits(value) + " never comes: it runs " +
                    TwoDigits(range.Low) + "-" + TwoDigits(range.High);
            return false;
        }
    }
    return true;
}

std::optional<milliseconds> ParseLead(std::string_view text, std::string& error) {
    std::string_view rest = text;
    const auto value = TakeDigits(rest, 5);
    // Signs, blanks and units fail because only digits are taken, and a sixth digit is left over
    // in `rest`.
    if (!value || !rest.empty() || *value > kLongestLead.count()) {
        error = "the lead \"" + std::string(text) + "\" is not a whole number of milliseconds 0-" +
                std::to_string(kLongestLead.count());
        return std::nullopt;
    }
    return milliseconds(*value);
}

std::string FormatDropMoment(const DropMoment& moment) {
    std::string text = TwoDigits(moment.Month) + "-" + TwoDigits(moment.Day) + " " +
                       TwoDigits(moment.Hour) + ":" + TwoDigits(moment.Minute) + ":" +
                       TwoDigits(moment.Second);
    // Three padded digits keep the value intact when parsed again: 50 ms prints as ".050". Seconds
    // are printed even when 0.
    if (moment.Millisecond != 0) {
        char fraction[8];
        std::snprintf(fraction, sizeof fraction, ".%03d", moment.Millisecond);
        text += fraction;
    }
    return text;
}

std::optional<PlacedMoment> PlaceDropMoment(const DropMoment& moment, const LocalTime& now,
                                            std::string& error) {
    // ScheduleTarget works to the minute and supplies the year; an empty result means the date
    // does not exist there.
    const auto target = ScheduleTarget(now, moment.Month, moment.Day, moment.Hour, moment.Minute);
    const std::string date = TwoDigits(moment.Month) + "-" + TwoDigits(moment.Day);
    if (!target) {
        error = moment.Month == 2 && moment.Day == 29
                    ? "02-29 never comes: the year it falls in is a common year"
                    : date + " never comes: the month has no day " + TwoDigits(moment.Day);
        return std::nullopt;
    }
    PlacedMoment placed{*target, moment.Millisecond};
    // The seconds must be filled in before the distance is measured, as SecondsBetween reads them
    // from `At`. A distance exactly at the limit is still accepted.
    placed.At.Second = moment.Second;
    if (SecondsBetween(now, placed.At) > duration_cast<seconds>(kLongestScheduleWait).count()) {
        error = FormatDropMoment(moment) + " " + std::to_string(placed.At.Year) +
                " lies more than 7 days ahead, longer than the timer waits";
        return std::nullopt;
    }
    return placed;
}

system_clock::time_point ToRealTime(const PlacedMoment& moment) {
    std::tm parts{};
    // tm counts years from 1900 and months from 0, so March 2026 becomes 126 and 2. mktime knows
    // whole seconds only, hence the milliseconds added afterwards.
    parts.tm_year = moment.At.Year - 1900;
    parts.tm_mon = moment.At.Month - 1;
    parts.tm_mday = moment.At.Day;
    parts.tm_hour = moment.At.Hour;
    parts.tm_min = moment.At.Minute;
    parts.tm_sec = moment.At.Second;
    parts.tm_isdst = -1; // the zone decides whether daylight saving holds then
    return system_clock::from_time_t(std::mktime(&parts)) + milliseconds(moment.Millisecond);
}

system_clock::time_point FiringDeadline(system_clock::time_point moment, milliseconds lead,
                                        microseconds clockOffset) {
    // The offset is true time minus local time, so a slow clock has a positive one and must fire
    // at an earlier local reading: 14:00:00.000 with a lead of 50 ms and an offset of 200 ms gives
    // 13:59:59.750.
    return moment - lead - clockOffset;
}

} // namespace regsniper
