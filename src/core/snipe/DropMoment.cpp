/*
 * Turns typed moments and leads into values on the system clock, and moments back into text.
 * ResolveDropMoment is the main path: SplitZone cuts off a written zone, ParseDropMoment reads the
 * remaining fields, PlaceDropMoment finds the year and limits the wait, and the result becomes an
 * instant either through the local zone's rules or by subtracting the written offset. A refusal
 * travels upwards as an empty optional or false, with the reason in `error`. FiringDeadline is the
 * last step, applying the lead and clock offset to an instant.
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
    // Digits beyond the limit stay in `text` for the caller to notice: "123" with a limit of 2
    // returns 12 and leaves "3". When no digit is found, both `text` and `taken` are left
    // unchanged. The limits used here, 5 at most, keep `value` far from overflowing.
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

bool TakeChar(std::string_view& text, char c) {
    if (text.empty() || text.front() != c) {
        return false;
    }
    text.remove_prefix(1);
    return true;
}

// The member pointer lets one loop in CheckDropMomentFields test every field and name the
// offending one in its message.
struct FieldRange {
    const char* Name;
    int DropMoment::*Field;
    int Low;
    int High;
};

// Day 31 is only a coarse bound: 02-30 passes here and is refused once PlaceDropMoment knows the
// year.
constexpr FieldRange kRanges[] = {
    {"月", &DropMoment::Month, 1, 12},  {"日", &DropMoment::Day, 1, 31},
    {"小时", &DropMoment::Hour, 0, 23}, {"分钟", &DropMoment::Minute, 0, 59},
    {"秒", &DropMoment::Second, 0, 59}, {"毫秒", &DropMoment::Millisecond, 0, 999},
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
    // Both times become seconds on the same day count, so 23:59:50 to 00:00:10 of the next day
    // gives 20. The result is negative when `to` lies before `from`.
    const auto seconds = [](const LocalTime& t) {
        return DaysFromCivil(t.Year, t.Month, t.Day) * 86400 + t.Hour * 3600 + t.Minute * 60 +
               t.Second;
    };
    return seconds(to) - seconds(from);
}

// Two is the minimum width, not a cut: 7 becomes "07", while 999 stays "999".
std::string TwoDigits(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// A zone written after the moment: "Z", or a sign, two digits of hours and optionally two of
// minutes (with or without a colon).
struct ZoneSuffix {
    std::string_view Moment; // the text before the zone, trailing blank dropped
    // Empty means no zone was written and local time applies; a written "Z" gives 0 minutes
    // instead.
    std::optional<minutes> Offset;
    bool WellFormed = true;
};

// Splits "12-05 20:00:00+08:00" at the last sign, index 14, into "12-05 20:00:00" and an offset of
// 480 minutes. Text without a zone comes back whole and well formed, leaving its syntax to
// ParseDropMoment.
ZoneSuffix SplitZone(std::string_view text) {
    ZoneSuffix split{text, std::nullopt};
    // The date's own dash is at index 2; a sign after the time of day starts a zone.
    constexpr size_t kTimeOfDayStart = 6;
    size_t zoneAt = std::string_view::npos;
    if (!text.empty() && (text.back() == 'Z' || text.back() == 'z')) {
        zoneAt = text.size() - 1;
    } else if (const size_t sign = text.find_last_of("+-");
               sign != std::string_view::npos && sign >= kTimeOfDayStart) {
        zoneAt = sign;
    }
    if (zoneAt == std::string_view::npos) {
        return split;
    }
    std::string_view zone = text.substr(zoneAt);
    split.Moment = text.substr(0, zoneAt);
    // One blank only is dropped; a second one stays in Moment and makes ParseDropMoment refuse it.
    if (split.Moment.ends_with(' ')) {
        split.Moment.remove_suffix(1);
    }
    if (zone.size() == 1 && (zone[0] == 'Z' || zone[0] == 'z')) {
        split.Offset = minutes(0);
        return split;
    }
    const int sign = zone[0] == '-' ? -1 : 1;
    zone.remove_prefix(1);
    size_t hourDigits = 0;
    const auto hours = TakeDigits(zone, 2, &hourDigits);
    TakeChar(zone, ':');
    size_t minuteDigits = 0;
    const auto mins = zone.empty() ? std::optional<int>(0) : TakeDigits(zone, 2, &minuteDigits);
    // TakeDigits also accepts a single digit, so the counts are checked too: "+8" and "+08:3" are
    // refused. A minute count of 0 means the minutes were left out.
    split.WellFormed = hours && hourDigits == 2 && *hours <= 14 && mins && *mins <= 59 &&
                       (minuteDigits == 0 || minuteDigits == 2) && zone.empty();
    if (split.WellFormed) {
        // The sign covers hours and minutes together: "-0530" is -(5 * 60 + 30) = -330 minutes.
        split.Offset = minutes(sign * (*hours * 60 + *mins));
    }
    return split;
}

// The wall clock of a zone `offset` ahead of UTC at `at`, to the second.
LocalTime ZoneTimeAt(system_clock::time_point at, minutes offset) {
    // Adding the offset and then reading the sum as if it were UTC yields the zone's wall clock:
    // 20:30 UTC at +480 minutes reads 04:30 on the next day.
    const auto shifted = floor<seconds>(at + offset);
    const auto day = floor<days>(shifted);
    const year_month_day date{day};
    const hh_mm_ss time{shifted - day};
    return {{static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
             static_cast<int>(static_cast<unsigned>(date.day()))},
            static_cast<int>(time.hours().count()),
            static_cast<int>(time.minutes().count()),
            static_cast<int>(time.seconds().count())};
}

// Milliseconds are measured from the second below `at`, which keeps them within 0 to 999.
DropMoment LocalMomentAt(system_clock::time_point at) {
    const LocalTime local = LocalTimeAt(at);
    return {local.Month,
            local.Day,
            local.Hour,
            local.Minute,
            local.Second,
            static_cast<int>(duration_cast<milliseconds>(at - floor<seconds>(at)).count())};
}

} // namespace

std::optional<ResolvedMoment> ResolveDropMoment(std::string_view text, system_clock::time_point now,
                                                std::string& error) {
    const ZoneSuffix split = SplitZone(text);
    if (!split.WellFormed) {
        // Moment is a prefix of `text`, so its size marks where the rejected zone starts,
        // including a blank dropped before it.
        error = "时区 \"" + std::string(text.substr(split.Moment.size())) + "\" 应为 Z 或 ±HH:MM";
        return std::nullopt;
    }
    const auto moment = ParseDropMoment(split.Moment, error);
    if (!moment) {
        return std::nullopt;
    }
    if (!split.Offset) {
        const auto placed = PlaceDropMoment(*moment, LocalTimeAt(now), error);
        if (!placed) {
            return std::nullopt;
        }
        return ResolvedMoment{*moment, ToRealTime(*placed)};
    }
    // The year is chosen by the written zone's calendar, so `now` is converted first: at 20:00 UTC
    // on 31 December, "+08:00" is already in the new year.
    const auto placed = PlaceDropMoment(*moment, ZoneTimeAt(now, *split.Offset), error);
    if (!placed) {
        return std::nullopt;
    }
    const LocalTime& wall = placed->At;
    // The wall clock is assembled as though it were UTC, then the offset is taken off: 20:00 at
    // +08:00 becomes 12:00 UTC. No daylight saving enters, since the offset is fixed.
    const auto at =
        sys_days{year_month_day{year{wall.Year}, month{static_cast<unsigned>(wall.Month)},
                                day{static_cast<unsigned>(wall.Day)}}} +
        hours(wall.Hour) + minutes(wall.Minute) + seconds(wall.Second) +
        milliseconds(placed->Millisecond) - *split.Offset;
    // The fields typed belong to another zone, so Local is derived again from the instant.
    return ResolvedMoment{LocalMomentAt(at), at};
}

std::string PastMomentError(const ResolvedMoment& moment, system_clock::time_point now) {
    // Exactly 2 seconds late is still accepted; anything beyond that is refused.
    if (now - moment.At <= kPastTolerance) {
        return {};
    }
    return "时间 " + FormatDropMoment(moment.Local) + " 已过去：现在是 " +
           FormatDropMoment(LocalMomentAt(now)) + "（本地时间）";
}

std::optional<DropMoment> ParseDropMoment(std::string_view text, std::string& error) {
    const std::string_view whole = text;
    DropMoment moment;
    std::string_view rest = text;
    // Each step runs only if the one before succeeded, so a present `minute` proves that month,
    // day and hour are present as well. The dereferences further down rely on this.
    const auto month = TakeDigits(rest, 2);
    const bool dash = month && TakeChar(rest, '-');
    const auto day = dash ? TakeDigits(rest, 2) : std::nullopt;
    const bool space = day && TakeChar(rest, ' ');
    const auto hour = space ? TakeDigits(rest, 2) : std::nullopt;
    const bool colon = hour && TakeChar(rest, ':');
    const auto minute = colon ? TakeDigits(rest, 2) : std::nullopt;
    bool wellFormed = minute.has_value();
    if (wellFormed && TakeChar(rest, ':')) {
        const auto second = TakeDigits(rest, 2);
        wellFormed = second.has_value();
        moment.Second = second.value_or(0);
        if (wellFormed && TakeChar(rest, '.')) {
            size_t digits = 0;
            const auto fraction = TakeDigits(rest, 3, &digits);
            wellFormed = fraction.has_value();
            // The digits are a decimal fraction, scaled by how many were typed: ".25" is 25 * 10 =
            // 250 ms, ".025" is 25 ms. A fourth digit stays in `rest` and the text is refused.
            moment.Millisecond = fraction.value_or(0) * (digits == 1 ? 100 : digits == 2 ? 10 : 1);
        }
    }
    if (!wellFormed || !rest.empty()) {
        error = "时间 \"" + std::string(whole) + "\" 格式应为 MM-DD HH:MM[:SS[.mmm]]";
        return std::nullopt;
    }
    moment.Month = *month;
    moment.Day = *day;
    moment.Hour = *hour;
    moment.Minute = *minute;
    if (!CheckDropMomentFields(moment, error)) {
        return std::nullopt;
    }
    return moment;
}

// Stops at the first bad field in table order, so `error` names one field even when several are
// wrong; on success `error` is left as it was.
bool CheckDropMomentFields(const DropMoment& moment, std::string& error) {
    for (const FieldRange& range : kRanges) {
        const int value = moment.*range.Field;
        if (value < range.Low || value > range.High) {
            error = std::string(range.Name) + " " + TwoDigits(value) + " 不存在：" + range.Name +
                    "为 " + TwoDigits(range.Low) + "-" + TwoDigits(range.High);
            return false;
        }
    }
    return true;
}

std::optional<milliseconds> ParseLead(std::string_view text, std::string& error) {
    std::string_view rest = text;
    // Leftover text is refused along with values over the limit: "5000" passes, "5001" is too
    // large, and "-5" or "5ms" is not purely digits.
    const auto value = TakeDigits(rest, 5);
    if (!value || !rest.empty() || *value > kLongestLead.count()) {
        error = "提前(毫秒)应为 0-" + std::to_string(kLongestLead.count()) + " 的整数：\"" +
                std::string(text) + "\"";
        return std::nullopt;
    }
    return milliseconds(*value);
}

std::string FormatDropMoment(const DropMoment& moment) {
    std::string text = TwoDigits(moment.Month) + "-" + TwoDigits(moment.Day) + " " +
                       TwoDigits(moment.Hour) + ":" + TwoDigits(moment.Minute) + ":" +
                       TwoDigits(moment.Second);
    if (moment.Millisecond != 0) {
        char fraction[8];
        std::snprintf(fraction, sizeof fraction, ".%03d", moment.Millisecond);
        text += fraction;
    }
    return text;
}

std::optional<PlacedMoment> PlaceDropMoment(const DropMoment& moment, const LocalTime& now,
                                            std::string& error) {
    // ScheduleTarget receives no seconds, so the year is settled to the minute and the typed
    // second is filled in afterwards.
    const auto target = ScheduleTarget(now, moment.Month, moment.Day, moment.Hour, moment.Minute);
    const std::string date = TwoDigits(moment.Month) + "-" + TwoDigits(moment.Day);
    if (!target) {
        // 29 February gets its own wording because it is the year, not the month, that lacks the
        // day.
        error = moment.Month == 2 && moment.Day == 29
                    ? "02-29 不存在：该年不是闰年"
                    : date + " 不存在：该月没有 " + TwoDigits(moment.Day) + " 日";
        return std::nullopt;
    }
    PlacedMoment placed{*target, moment.Millisecond};
    placed.At.Second = moment.Second;
    // Counted in whole seconds without the milliseconds: 604800 ahead is accepted, 604801 refused.
    // A moment already past gives a negative number and passes.
    if (SecondsBetween(now, placed.At) > duration_cast<seconds>(kLongestScheduleWait).count()) {
        error = "定时超过 7 天：" + FormatDropMoment(moment) + " " + std::to_string(placed.At.Year);
        return std::nullopt;
    }
    return placed;
}

system_clock::time_point ToRealTime(const PlacedMoment& moment) {
    std::tm parts{};
    // std::tm counts years from 1900 and months from 0, so December 2025 is stored as 125 and 11.
    parts.tm_year = moment.At.Year - 1900;
    parts.tm_mon = moment.At.Month - 1;
    parts.tm_mday = moment.At.Day;
    parts.tm_hour = moment.At.Hour;
    parts.tm_min = moment.At.Minute;
    parts.tm_sec = moment.At.Second;
    parts.tm_isdst = -1; // the zone decides whether daylight saving holds then
    // mktime works in whole seconds, hence the milliseconds are added to its result.
    return system_clock::from_time_t(std::mktime(&parts)) + milliseconds(moment.Millisecond);
}

// Both corrections are subtracted: for 20:00:00.000 with a lead of 200 ms and an offset of +12 ms
// the deadline is 19:59:59.788 on the local clock. A negative offset, from a local clock running
// ahead, moves it later.
system_clock::time_point FiringDeadline(system_clock::time_point moment, milliseconds lead,
                                        microseconds clockOffset) {
    return moment - lead - clockOffset;
}

} // namespace regsniper
