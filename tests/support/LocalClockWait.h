// The scheduled start's wait driven by the options' simulated wall clock: the instant has come
// once LocalClock (read at each look, about every millisecond) shows it, whatever the real-time
// clock says. Tests that move LocalClock by hand use it so the timer follows their clock.
#pragma once
#include "core/platform/PreciseWake.h"
#include "core/runtime/ThreadRegistry.h"
#include "core/snipe/DropMoment.h"
#include "core/snipe/SnipeOptions.h"

namespace regsniper::test {

inline void FollowLocalClock(SnipeOptions& options) {
    options.SleepUntil = [&options](std::chrono::system_clock::time_point deadline,
                                    const std::function<bool()>& wakeIf) {
        while (true) {
            if (const auto off = WaitCalledOff(wakeIf)) {
                return *off;
            }
            if (ToRealTime({options.LocalClock(), 0}) >= deadline) {
                return WakeReason::Reached;
            }
            Threads().SleepFor(std::chrono::milliseconds(1), wakeIf);
        }
    };
}

} // namespace regsniper::test
