/*
 * Checks what ends a wait on the real-time clock: its deadline, its condition or the stop of all
 * threads. The long waits run on a thread of their own, an hour from their deadline. The test
 * thread then changes the flag or stops the registry, and reads the reason from the future.
 */
#include "core/platform/PreciseWake.h"

#include "core/runtime/ThreadRegistry.h"
#include "support/FreshThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

using namespace regsniper;
using namespace std::chrono_literals;
using regsniper::test::FreshThreadsTest;

namespace {

using std::chrono::system_clock;

class PreciseWakeTest : public FreshThreadsTest {};

// Runs a wait for a deadline an hour ahead on its own thread.
std::future<WakeReason> WaitAnHour(const std::atomic<bool>& disarmed) {
    return std::async(std::launch::async, [&disarmed] {
        return SleepUntilRealTime(system_clock::now() + 1h, [&] { return disarmed.load(); });
    });
}

TEST_F(PreciseWakeTest, ADeadlineAlreadyPassedIsReachedAtOnce) {
    EXPECT_EQ(SleepUntilRealTime(system_clock::now() - 1s), WakeReason::Reached);
    EXPECT_EQ(SleepUntilRealTime(system_clock::now()), WakeReason::Reached);
}

TEST_F(PreciseWakeTest, ADisarmedWaitDoesNotReachItsDeadline) {
    // Deadline and condition both hold here, and the condition decides the reason.
    EXPECT_EQ(SleepUntilRealTime(system_clock::now() - 1s, [] { return true; }),
              WakeReason::Condition);
}

TEST_F(PreciseWakeTest, DisarmWakesALongWait) {
    std::atomic<bool> disarmed{false};
    auto wait = WaitAnHour(disarmed);
    // Set before the wake, so a wait that begins late still finds it true.
    disarmed = true;
    Threads().WakeAll();
    // The bound only keeps a broken wake from hanging the test run.
    ASSERT_EQ(wait.wait_for(60s), std::future_status::ready);
    EXPECT_EQ(wait.get(), WakeReason::Condition);
}

TEST_F(PreciseWakeTest, StopWakesALongWait) {
    std::atomic<bool> disarmed{false};
    auto wait = WaitAnHour(disarmed);
    Threads().StopAll();
    ASSERT_EQ(wait.wait_for(60s), std::future_status::ready);
    EXPECT_EQ(wait.get(), WakeReason::Stopping);
}

} // namespace
