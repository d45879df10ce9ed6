// The scheduled start: arming for a month, day, hour and minute, and the timer thread that at
// that moment starts task 1 and then task 2.
#pragma once
#include "core/runtime/LocalTime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace regsniper {

struct AppState;

inline constexpr std::string_view kArmCaption = "开 始 定 时";
inline constexpr std::string_view kDisarmCaption = "停 止 定 时";

// The texts of the four lists (month, day, hour, minute), read as leading numbers.
struct ScheduleTexts {
    std::string Month;
    std::string Day;
    std::string Hour;
    std::string Minute;
};

// The arming button. When disarmed (ScheduleToggle even) it arms: starts the timer thread for
// `texts` (read once, here) and makes the toggle odd. When armed it disarms; the waiting timer
// ends without starting anything. Returns the button's new caption.
//
// The timer looks at the clock every SchedulePoll until the target is reached (then starts every
// task that is not running, task 1 first, and only then shows the refusals, each also told as
// RunEnded{Refused}), the schedule is disarmed, or the polls run out. Arming leaves a running
// task alone: a live snipe is never stopped by a timer set for later.
std::string PressScheduleButton(AppState& state, const ScheduleTexts& texts);

// The moment the timer waits for, given when it was armed: in the arming year, or in the next
// year when it would otherwise lie more than six months back. Empty when no clock can reach
// it (minute 60, day 31 of a 30-day month, ...).
std::optional<LocalTime> ScheduleTarget(const LocalTime& armedAt, int month, int day, int hour,
                                        int minute);

} // namespace regsniper
