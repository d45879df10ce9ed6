// What the snipe page knows of each task's pace from the engine's events: the run under way and
// when its last attempt was launched, so the page can tell the time until the next launch. The
// engine launches on a fixed schedule (each launch = the previous one + the interval + the
// launch gap), so the next launch follows from the last one and the task's present interval.
#pragma once
#include "core/runtime/EngineEvents.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

namespace regsniper {

class LaunchClock {
public:
    void OnEvent(const EngineEvent& event);

    // Time from `nowNs` (the monotonic clock the events carry) until the task's next launch,
    // `step` after its last one; zero once that moment has come. Empty while the task has no
    // run under way or has launched nothing yet.
    std::optional<std::chrono::milliseconds> UntilNextLaunch(int task, int64_t nowNs,
                                                             std::chrono::milliseconds step) const;

private:
    struct TaskRun {
        uint64_t Run = 0; // 0: no run under way
        std::optional<int64_t> LastLaunchNs;
    };
    TaskRun* ByRun(uint64_t run);

    std::array<TaskRun, 2> tasks_{};
};

} // namespace regsniper
