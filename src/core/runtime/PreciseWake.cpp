#include "core/runtime/PreciseWake.h"

#include "core/runtime/ThreadRegistry.h"

#include <sys/prctl.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace regsniper {

namespace {

using namespace std::chrono;

// The kernel sleeps this last part to the absolute deadline: a condition variable can wake a
// little late, an absolute real-time sleep follows the clock even when it is stepped.
constexpr auto kFinalStretch = 3ms;
// A registry sleep measures on the monotonic clock; re-reading the real-time clock this often
// catches a stepped system clock.
constexpr auto kRecheck = 100ms;

timespec ToTimespec(system_clock::time_point point) {
    const auto since = point.time_since_epoch();
    const auto whole = duration_cast<seconds>(since);
    return {static_cast<time_t>(whole.count()),
            static_cast<long>(duration_cast<nanoseconds>(since - whole).count())};
}

// The default timer slack lets the kernel wake us up to 50 µs late to batch wake-ups.
void SleepToDeadline(system_clock::time_point deadline) {
    const int slack = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    prctl(PR_SET_TIMERSLACK, 1, 0, 0, 0);
    const timespec until = ToTimespec(deadline);
    while (clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
    if (slack > 0) {
        prctl(PR_SET_TIMERSLACK, slack, 0, 0, 0);
    }
}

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
