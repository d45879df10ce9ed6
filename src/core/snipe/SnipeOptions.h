// The fixed figures of the sniping engine, WHOIS client and scheduled start, held in the state
// so tests can shorten waits that last seconds or days in the program. Set them before any
// engine thread starts; the program never changes them.
#pragma once
#include "core/platform/PreciseWake.h"
#include "core/runtime/LocalTime.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace regsniper {

// The longest pace the command line takes for a snipe task or the batch (one day, in ms): far
// beyond any useful pace, and well inside the engines' arithmetic.
inline constexpr int32_t kLongestCliInterval = 86'400'000;

struct SnipeOptions {
    // Added to a task's interval between two launches.
    std::chrono::milliseconds LaunchGap{100};
    // A run ends after this many launches ("limit" reached); 0: only the program's cycle count
    // bounds it.
    int64_t AttemptLimit = 0;
    // A task's log keeps its newest entries within this many bytes.
    size_t LogLimit = size_t{8} << 20;

    // WHOIS: the time-out of the connect, of the send and of the whole reply.
    std::chrono::milliseconds WhoisTimeout{20000};

    // Scheduled start: the wall clock the moment is placed on, and the wait to an instant of the
    // real-time clock (tests let a simulated clock decide when that instant has come).
    std::function<LocalTime()> LocalClock = CurrentLocalTime;
    std::function<WakeReason(std::chrono::system_clock::time_point, const std::function<bool()>&)>
        SleepUntil = SleepUntilRealTime;
};

} // namespace regsniper
