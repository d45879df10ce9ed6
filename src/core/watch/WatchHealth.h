// Whether a running watcher is healthy, from its snapshot: its loop turned lately and its clock
// was checked lately. Both the health endpoint and the metrics read it.
#pragma once
#include "core/watch/WatchSnapshot.h"

#include <cstdint>
#include <string>

namespace regsniper {

// The loop turns at least once a second; ten seconds without a turn means it hangs.
inline constexpr int64_t kWatchLoopStaleMs = 10'000;
// The clock is checked every 15 minutes; one check may come five minutes late or fail once.
inline constexpr int64_t kWatchClockFreshMs = 20 * 60'000;

struct WatchHealth {
    bool Healthy = false;
    std::string Reason; // "ok", or what is wrong, for the body of the health reply
};

WatchHealth HealthOf(const WatchSnapshot& snapshot, int64_t nowMs);

} // namespace regsniper
