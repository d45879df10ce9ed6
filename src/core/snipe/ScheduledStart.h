// The scheduled start: arming for a moment (month, day, hour, minute, second, with a lead) and
// the timer thread that at that moment starts task 1 and then task 2.
#pragma once
#include "core/runtime/LocalTime.h"
#include "core/snipe/ArmedScheduleRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace regsniper {

struct AppState;

inline constexpr std::string_view kArmCaption = "开 始 定 时";
inline constexpr std::string_view kDisarmCaption = "停 止 定 时";

// The texts of the five lists (month, day, hour, minute, second), read as leading numbers, and
// of the lead box (whole milliseconds 0-5000 before the moment; blank is 0). The defaults of
// the last two arm to the minute, as the scheduled start always did.
struct ScheduleTexts {
    std::string Month;
    std::string Day;
    std::string Hour;
    std::string Minute;
    std::string Second = "00";
    std::string LeadMs = "0";
    std::string Millisecond = "0"; // of the second; the command line's "HH:MM:SS.mmm"
};

// The arming button. When disarmed (ScheduleToggle even) it arms: reads `texts` once, here,
// starts the timer thread and makes the toggle odd. A moment that can never fire (minute 60,
// 31 April, 29 February of a common year, further ahead than a week) or a lead out of range is
// refused here: the reason is shown and the button stays disarmed. When armed it disarms; the
// waiting timer ends at once without starting anything. Returns the button's new caption.
//
// The timer sleeps to the moment on the real-time clock (less the lead); a moment already
// reached fires at once. `prepare_seconds` before it, each task with a domain and an enabled
// interface is made ready and poised (PoiseTask): its own threads wait for the moment, with the
// connections of its warm interfaces open. At the moment every task that is not running starts,
// task 1 first; refusals are shown only then, each also told as RunEnded{Refused}. Arming leaves a
// running task alone: a live snipe is never stopped by a timer set for later.
std::string PressScheduleButton(AppState& state, const ScheduleTexts& texts);

// What the armed timer waits for; empty when disarmed or fired. Safe from any thread.
std::optional<ArmedScheduleView> ArmedSchedule(const AppState& state);

// The moment the timer waits for, given when it was armed: in the arming year, or in the next
// year when it would otherwise lie more than six months back. Empty when no clock can reach
// it (minute 60, day 31 of a 30-day month, ...).
std::optional<LocalTime> ScheduleTarget(const LocalTime& armedAt, int month, int day, int hour,
                                        int minute);

} // namespace regsniper
