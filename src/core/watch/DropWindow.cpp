/*
 * Turns the text of a daily drop window into minutes after midnight plus an offset, writes it
 * back, and finds the UTC millisecond at which a window starts. Parsing goes from ParseDropWindow
 * through TimeOfDay and Offset down to TwoDigits, which checks its own bounds. The time functions
 * expect a window as the parser leaves it, with start and end unequal. No state is shared.
 */
#include "core/watch/DropWindow.h"

#include <cstdio>

namespace regsniper {

namespace {

constexpr int64_t kMinuteMs = 60'000;
constexpr int64_t kDayMs = 24 * 60 * kMinuteMs;

bool TwoDigits(std::string_view text, size_t at, int& value) {
    if (at + 2 > text.size() || text[at] < '0' || text[at] > '9' || text[at + 1] < '0' ||
        text[at + 1] > '9') {
        return false;
    }
    value = (text[at] - '0') * 10 + (text[at + 1] - '0');
    return true;
}

// "HH:MM" at `at`, as minutes after midnight.
bool TimeOfDay(std::string_view text, size_t at, int& minutes) {
    int hour = 0, minute = 0;
    // TwoDigits checks its own bounds, so a text cut off after the colon fails here too. "23:59"
    // gives 1439, and "24:00" is refused.
    if (!TwoDigits(text, at, hour) || at + 2 >= text.size() || text[at + 2] != ':' ||
        !TwoDigits(text, at + 3, minute) || hour > 23 || minute > 59) {
        return false;
    }
    minutes = hour * 60 + minute;
    return true;
}

bool Offset(std::string_view zone, int& minutes) {
    if (zone == "Z" || zone == "UTC" || zone == "utc" || zone == "z") {
        minutes = 0;
        return true;
    }
    if (zone.size() < 3 || (zone[0] != '+' && zone[0] != '-')) {
        return false;
    }
    int hours = 0, extra = 0;
    if (!TwoDigits(zone, 1, hours) || hours > 14) {
        return false;
    }
    if (zone.size() == 6 && zone[3] == ':') {
        if (!TwoDigits(zone, 4, extra) || extra > 59) {
            return false;
        }
    } else if (zone.size() != 3) {
        return false;
    }
    // The sign covers hours and minutes together: "-03:30" gives -(3 * 60 + 30) = -210.
    minutes = (zone[0] == '-' ? -1 : 1) * (hours * 60 + extra);
    return true;
}

// C++ division rounds toward zero, which would put a negative time in the day after its own: -1 /
// kDayMs is 0, while this gives -1.
int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

} // namespace

std::string DropWindow::Text() const {
    char text[64];
    // The sign is printed on its own, so the division and remainder must work on a positive
    // number: -210 becomes "-03:30".
    const int offset = OffsetMinutes < 0 ? -OffsetMinutes : OffsetMinutes;
    std::snprintf(text, sizeof text, "%02d:%02d-%02d:%02d@%c%02d:%02d", StartMinute / 60,
                  StartMinute % 60, EndMinute / 60, EndMinute % 60, OffsetMinutes < 0 ? '-' : '+',
                  offset / 60, offset % 60);
    return text;
}

int DropWindow::LengthMinutes() const {
    // For 23:30-00:30 this is 30 + 1440 - 1410 = 60 minutes.
    return EndMinute > StartMinute ? EndMinute - StartMinute : EndMinute + 1440 - StartMinute;
}

std::optional<DropWindow> ParseDropWindow(std::string_view text, std::string& error) {
    DropWindow window;
    const size_t at = text.find('@');
    const std::string_view times = text.substr(0, at);
    // The exact length is tested first, which keeps times[5] in range and refuses trailing text.
    if (times.size() != 11 || times[5] != '-' || !TimeOfDay(times, 0, window.StartMinute) ||
        !TimeOfDay(times, 6, window.EndMinute)) {
        error = "a drop window is HH:MM-HH:MM[@ZONE]: " + std::string(text);
        return std::nullopt;
    }
    // Without '@' the offset stays 0, which is UTC; an '@' with nothing after it is refused.
    if (at != std::string_view::npos && !Offset(text.substr(at + 1), window.OffsetMinutes)) {
        error = "a window's zone is Z, UTC or an offset such as +08:00: " +
                std::string(text.substr(at + 1));
        return std::nullopt;
    }
    if (window.StartMinute == window.EndMinute) {
        error = "a drop window ends after it starts: " + std::string(text);
        return std::nullopt;
    }
    return window;
}

int64_t WindowStartOnDay(const DropWindow& window, int64_t dayMidnightUtcMs) {
    // The difference may be negative: 05:00 at +08:00 is 300 - 480 = -180 minutes, so the window
    // starts at 21:00 UTC on the day before.
    return dayMidnightUtcMs + (window.StartMinute - window.OffsetMinutes) * kMinuteMs;
}

int64_t CurrentOrNextWindowStart(const DropWindow& window, int64_t nowMs, bool& inside) {
    // Midnight of today in the window's offset, as UTC milliseconds.
    const int64_t offsetMs = window.OffsetMinutes * kMinuteMs;
    // Shifts to the window's local time, rounds down to the day, and shifts back. At 20:00 UTC
    // with +08:00 it is 04:00 local, so that local midnight was 16:00 UTC.
    const int64_t midnight = FloorDiv(nowMs + offsetMs, kDayMs) * kDayMs - offsetMs;
    const int64_t length = window.LengthMinutes() * kMinuteMs;
    // Yesterday's window may still be open (one that runs past midnight), else today's, else
    // tomorrow's.
    for (int64_t day = -1; day <= 1; ++day) {
        const int64_t start = midnight + day * kDayMs + window.StartMinute * kMinuteMs;
        // The end is exclusive. Starts are tried in ascending order, so the first window not yet
        // over is the current one or the nearest to come.
        if (nowMs < start + length) {
            inside = nowMs >= start;
            return start;
        }
    }
    inside = false;
    return midnight + 2 * kDayMs + window.StartMinute * kMinuteMs;
}

} // namespace regsniper
