// The batch's pace in a test's hands: after each launch the controller waits until the test lets
// the next one go, so which launch comes before which reply does not depend on the machine.
#pragma once
#include "core/app/AppState.h"

#include <atomic>

namespace regsniper::test {

class LaunchSteps {
public:
    // Becomes the pace of `state`'s batch; it must outlive the batch's threads.
    explicit LaunchSteps(AppState& state);

    // Lets the run go one launch at a time, each once every worker before it has finished, and
    // returns when the run is over (its last workers may still be finishing). False when the run
    // did not get on within the tests' wait limit.
    bool RunOneAtATime();

private:
    AppState& state_;
    std::atomic<int> waits_{0};   // waits the controller began
    std::atomic<int> allowed_{0}; // launches the test let go
};

} // namespace regsniper::test
