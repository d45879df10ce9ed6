// The tests' one bounded wait: for what another thread or process does, with a limit, so that a
// fault fails the test instead of hanging the run.
#pragma once
#include <chrono>
#include <thread>

namespace regsniper::test {

// Long against anything a test waits for on 127.0.0.1, even under a sanitizer on a busy machine.
inline constexpr std::chrono::milliseconds kWaitLimit{10000};

// Polls `done` every 2 ms until it holds (true) or `limit` has passed (false).
template <class Condition>
bool WaitUntil(Condition&& done, std::chrono::milliseconds limit = kWaitLimit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace regsniper::test
