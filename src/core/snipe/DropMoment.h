// The instant a scheduled start fires, to the millisecond: read from "MM-DD HH:MM[:SS[.mmm]]"
// (local time, or in the zone written after it) with a lead, checked for moments no clock can
// reach or that have passed, and placed on the real-time clock.
#pragma once
#include "core/runtime/LocalTime.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace regsniper {

// Longest wait of an armed timer: about a week, as the scheduled start has always allowed.
inline constexpr std::chrono::hours kLongestScheduleWait{24 * 7};
inline constexpr std::chrono::milliseconds kLongestLead{5000};
// A moment this far behind the clock is taken as typed late, not as one to fire at once.
inline constexpr std::chrono::seconds kPastTolerance{2};

struct DropMoment {
    int Month = 0;
    int Day = 0;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
};

// "MM-DD HH:MM", optionally ":SS" and ".mmm" (one to three digits, ".5" is 500 ms). Fields out of
// their range (minute 60, hour 25, ...) are refused here; whether the day exists depends on the
// year and is checked by PlaceDropMoment. Empty with `error` set when refused.
std::optional<DropMoment> ParseDropMoment(std::string_view text, std::string& error);

// The range check of ParseDropMoment, for a moment put together from separate fields (the
// page's lists). False with `error` set when a field lies outside its range.
bool CheckDropMomentFields(const DropMoment& moment, std::string& error);

// The lead in whole milliseconds, 0 to kLongestLead. Empty with `error` set when refused.
std::optional<std::chrono::milliseconds> ParseLead(std::string_view text, std::string& error);

// "MM-DD HH:MM:SS", with ".mmm" when the milliseconds are not 0.
std::string FormatDropMoment(const DropMoment& moment);

struct PlacedMoment {
    LocalTime At; // in the current or the next year, as the scheduled start places it
    int Millisecond = 0;
};

// Places the moment seen from `now` by the scheduled start's rules: this year, or the next one
// when it would otherwise lie more than six months back; a moment already reached stays in the
// past and fires at once. Refused (empty, `error` set) when the day does not exist in that year
// or the moment lies further ahead than the timer waits.
std::optional<PlacedMoment> PlaceDropMoment(const DropMoment& moment, const LocalTime& now,
                                            std::string& error);

// The point on the real-time clock where the local wall clock shows `moment` (the zone's
// daylight-saving rule applies).
std::chrono::system_clock::time_point ToRealTime(const PlacedMoment& moment);

// When the local clock must fire: the moment, brought forward by the lead and corrected by the
// measured clock offset (true time minus local time: a clock 12 ms behind has offset +12 ms and
// fires 12 ms earlier by its own reading).
// A typed moment resolved against the clock: its instant and how the local wall clock shows it
// (what the scheduled start's lists take).
struct ResolvedMoment {
    DropMoment Local;
    std::chrono::system_clock::time_point At;
};

// "MM-DD HH:MM[:SS[.mmm]]" in local time, or in the zone that follows it, with or without a blank:
// "Z" (UTC) or an offset "+08:00", "-0530", "+08". Placed from `now` as PlaceDropMoment places it
// (in the zone's own calendar when one is given). Empty with `error` set when refused.
std::optional<ResolvedMoment> ResolveDropMoment(std::string_view text,
                                                std::chrono::system_clock::time_point now,
                                                std::string& error);

// The refusal of a moment more than kPastTolerance before `now`, naming both in local time;
// empty when the moment has not passed (or only just).
std::string PastMomentError(const ResolvedMoment& moment,
                            std::chrono::system_clock::time_point now);

std::chrono::system_clock::time_point FiringDeadline(std::chrono::system_clock::time_point moment,
                                                     std::chrono::milliseconds lead,
                                                     std::chrono::microseconds clockOffset);

} // namespace regsniper
