// The fixed figures of the batch engine, held in the state so tests can shorten them. Set them
// before the batch starts; the program never changes them.
#pragma once
#include "core/runtime/ThreadRegistry.h"

#include <chrono>
#include <functional>

namespace regsniper {

struct BatchOptions {
    // Added to the batch interval between two launches.
    std::chrono::milliseconds LaunchGap{100};
    // The controller's wait for its next launch: until the instant, the stop, or `wakeIf` turning
    // true. Tests let a step of their own decide when the next launch comes.
    std::function<void(ThreadRegistry::Clock::time_point, const std::function<bool()>& wakeIf)>
        PaceWait = [](ThreadRegistry::Clock::time_point next, const std::function<bool()>& wakeIf) {
            Threads().SleepUntil(next, wakeIf);
        };
};

} // namespace regsniper
