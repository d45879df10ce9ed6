#include "core/platform/PreciseWake.h"

#include "core/platform/DeadlineSleep.h"
#include "core/runtime/ThreadRegistry.h"

#include <algorithm>

namespace regsniper {

namespace {

using namespace std::chrono;

// The system sleeps this last part to the absolute deadline: a condition variable can wake a
// little late, a sleep to the deadline itself does not.
constexpr auto kFinalStretch = 3ms;
// A registry sleep measures on the monotonic clock; re-reading the real-time clock this often
// catches a stepped system clock.
constexpr auto kRecheck = 100ms;

} // namespace

std::optional<WakeReason> WaitCalledOff(const std::function<bool()>& wakeIf) {
    if (Threads().Stopping()) {
        return WakeReason::Stopping;
    }
    if (wakeIf && wakeIf()) {
        return WakeReason::Condition;
    }
    return std::nullopt;
}

WakeReason SleepUntilRealTime(system_clock::time_point deadline,
                              const std::function<bool()>& wakeIf) {
    while (true) {
        if (const auto off = WaitCalledOff(wakeIf)) {
            return *off;
        }
        const auto remaining = deadline - system_clock::now();
        if (remaining <= kFinalStretch) {
            break;
        }
        const auto slice = std::min<system_clock::duration>(remaining - kFinalStretch, kRecheck);
        Threads().SleepUntil(steady_clock::now() + duration_cast<steady_clock::duration>(slice),
                             wakeIf);
    }
    SleepToDeadline(deadline);
    // A disarm in the last few milliseconds still counts.
    return WaitCalledOff(wakeIf).value_or(WakeReason::Reached);
}

} // namespace regsniper
