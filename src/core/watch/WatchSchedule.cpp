#include "core/watch/WatchSchedule.h"

#include <algorithm>

namespace regsniper {

namespace {

constexpr int64_t kMinuteMs = 60'000;
constexpr int64_t kHourMs = 60 * kMinuteMs;
constexpr int64_t kDayMs = 24 * kHourMs;
constexpr int64_t kSlipDays = 2;

// The look-up before a window that starts at `start`: daily, then hourly, then every minute.
int64_t LadderTowards(int64_t now, int64_t start) {
    if (now < start - kDayMs) {
        return std::min(now + kDayMs, start - kDayMs);
    }
    if (now < start - kHourMs) {
        return std::min(now + kHourMs, start - kHourMs);
    }
    return std::min(now + kMinuteMs, start);
}

} // namespace

int64_t UtcMidnightMs(const CivilDay& day) {
    return static_cast<int64_t>(DaysFromCivil(day)) * kDayMs;
}

LookupPlan PlanLookup(int64_t nowMs, const std::optional<CivilDay>& dropDay,
                      const std::optional<DropWindow>& window, int64_t pollMs) {
    pollMs = std::max<int64_t>(pollMs, 100);
    LookupPlan plan;
    if (!dropDay) {
        bool inside = false;
        plan.NextMs = window ? std::max(nowMs + kMinuteMs,
                                        CurrentOrNextWindowStart(*window, nowMs, inside) - kHourMs)
                             : nowMs + kDayMs;
        plan.NextMs = std::min(plan.NextMs, nowMs + kDayMs);
        return plan;
    }
    const int64_t midnight = UtcMidnightMs(*dropDay);
    const int64_t firstStart = window ? WindowStartOnDay(*window, midnight) : midnight;
    const int64_t length = window ? window->LengthMinutes() * kMinuteMs : kDayMs;
    if (nowMs >= firstStart + kSlipDays * kDayMs + length) {
        plan.Expired = true;
        plan.NextMs = nowMs;
        return plan;
    }
    // The window of the expected day, or of a later day once that one has passed.
    int64_t start = firstStart;
    while (nowMs >= start + length) {
        start += kDayMs;
    }
    if (nowMs >= start) {
        plan.InWindow = true;
        plan.NextMs = std::min(nowMs + pollMs, start + length);
        return plan;
    }
    plan.NextMs = LadderTowards(nowMs, start);
    return plan;
}

} // namespace regsniper
