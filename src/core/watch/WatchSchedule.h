// When the watcher looks a target up next: daily while its drop is far, hourly on the day before,
// every minute in the last hour before the drop window, and every poll interval inside it; the
// window of the expected day, or of each day after it while the name has not dropped yet (the
// estimates of registries slip by a day or two), until two days past the expected one.
#pragma once
#include "core/runtime/CivilDay.h"
#include "core/watch/DropWindow.h"

#include <cstdint>
#include <optional>

namespace regsniper {

struct LookupPlan {
    int64_t NextMs = 0;    // when to look it up next
    bool InWindow = false; // inside the drop window: poll, and keep its requests ready
    bool Expired = false;  // past the window of two days after the expected drop
};

// `dropDay`: the expected drop day (a UTC date), none when no estimate can be made: daily
// look-ups then (timed an hour before the window when one is known). `pollMs`: the interval
// inside the window (never below 100 ms).
LookupPlan PlanLookup(int64_t nowMs, const std::optional<CivilDay>& dropDay,
                      const std::optional<DropWindow>& window, int64_t pollMs);

// Midnight UTC of a calendar day, as milliseconds since the epoch.
int64_t UtcMidnightMs(const CivilDay& day);

} // namespace regsniper
