// A registry's daily deletion window: a start and an end time of day in a stated offset from
// UTC ("19:00-20:00@Z", "05:00-06:00@+08:00"); a window may run past midnight
// ("23:30-00:30@Z").
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace regsniper {

struct DropWindow {
    int StartMinute = 0;   // minutes after midnight, 0..1439, in the window's offset
    int EndMinute = 0;     // the same; an end at or before the start is on the next day
    int OffsetMinutes = 0; // the offset from UTC of the times (+480 for +08:00)

    // "19:00-20:00@+00:00" as ParseDropWindow reads it back.
    std::string Text() const;
    int LengthMinutes() const;
};

// "HH:MM-HH:MM" with an optional "@ZONE": Z, UTC, or an offset +HH:MM / -HH:MM / +HH. Without a
// zone the times are UTC. Empty with `error` set when the text is none of these.
std::optional<DropWindow> ParseDropWindow(std::string_view text, std::string& error);

// The window's start (UTC milliseconds) on the calendar day whose midnight in UTC is
// `dayMidnightUtcMs`, that date taken in the window's own offset.
int64_t WindowStartOnDay(const DropWindow& window, int64_t dayMidnightUtcMs);

// The start of the window that holds `nowMs`, or of the next one; and whether `nowMs` is inside.
int64_t CurrentOrNextWindowStart(const DropWindow& window, int64_t nowMs, bool& inside);

} // namespace regsniper
