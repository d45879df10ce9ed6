/*
 * Numbers the controller's waits and releases them one by one, each after the workers have
 * finished.
 */
#include "LaunchSteps.h"

#include "core/batch/BatchEngine.h"
#include "support/Wait.h"

#include <chrono>

namespace regsniper::test {

LaunchSteps::LaunchSteps(AppState& state) : state_(state) {
    state.Batch.PaceWait = [this](ThreadRegistry::Clock::time_point,
                                  const std::function<bool()>& wakeIf) {
        const int wait = ++waits_;
        // The hour is just an upper bound; wait 1 ends once allowed_ reaches 1, or earlier through
        // wakeIf.
        Threads().SleepFor(std::chrono::hours(1),
                           [&] { return allowed_ >= wait || (wakeIf && wakeIf()); });
    };
}

bool LaunchSteps::RunOneAtATime() {
    while (true) {
        // Only the controller is left, waiting after its last launch; or the run is over.
        const bool settled = WaitUntil([&] {
            return state_.BatchRunning == 0 || (waits_ > allowed_ && state_.BatchThreadsLive == 1);
        });
        if (!settled) {
            return false;
        }
        if (state_.BatchRunning == 0) {
            return true;
        }
        // Raised before the wake-up, so the woken controller finds its condition already true.
        ++allowed_;
        Threads().WakeAll();
    }
}

} // namespace regsniper::test
