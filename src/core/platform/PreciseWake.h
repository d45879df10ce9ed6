// Sleeping to an instant of the real-time clock with millisecond precision: the wait the
// scheduled start fires from. It stays wakeable like every sleep of the thread registry.
#pragma once
#include <chrono>
#include <functional>
#include <optional>

namespace regsniper {

enum class WakeReason {
    Reached,   // the real-time clock reached the deadline
    Condition, // `wakeIf` turned true first (the schedule was disarmed, ...)
    Stopping,  // the program is stopping
};

// Why a wait ends before its instant: the program is stopping, or `wakeIf` turned true; empty
// while it goes on. Every sleep to an instant asks this at each look.
std::optional<WakeReason> WaitCalledOff(const std::function<bool()>& wakeIf);

// Sleeps until the real-time clock reaches `deadline` (at once when it already has). Most of the
// wait is a registry sleep in short slices, so a disarm (wakeIf turning true, followed by
// Threads().WakeAll()) or the stop flag ends it at once, and a stepped system clock is noticed
// within a slice; the last stretch is slept by the kernel to the absolute deadline.
WakeReason SleepUntilRealTime(std::chrono::system_clock::time_point deadline,
                              const std::function<bool()>& wakeIf = {});

} // namespace regsniper
