// Waits, in short naps, until a condition holds: for tests that watch threads they do not own.
#pragma once
#include <chrono>
#include <thread>

namespace regsniper::test {

// True once `done()` holds; false when `limit` passed first (the test then fails, it never
// hangs).
template <class Condition>
bool WaitUntil(Condition done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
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
