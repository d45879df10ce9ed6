/*
 * Checks how the process-wide thread registry starts, puts to sleep, wakes and stops its workers.
 * Sleeps of 60 seconds stand against bounds of milliseconds or seconds, so a wake that fails shows
 * up as a long or completed sleep. The registry is shared state, hence the Reset at the start of
 * each test.
 */
#include "core/runtime/ThreadRegistry.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

using namespace regsniper;
using namespace std::chrono_literals;
using regsniper::test::WaitUntil;

TEST(ThreadRegistry, StopWakesSleepersAndWaitsForThemAll) {
    Threads().Reset();
    std::atomic<int> asleep{0};
    std::atomic<int> ended{0};
    std::atomic<int> sleptFully{0};
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(Threads().Start([&] {
            ++asleep;
            // SleepFor returns true only if the whole time passed, so a stopped worker must skip
            // this branch.
            if (Threads().SleepFor(60s)) {
                ++sleptFully;
            }
            ++ended;
        }));
    }
    EXPECT_EQ(Threads().Live(), 20);
    // Let every worker reach its sleep, so the stop has to wake them.
    ASSERT_TRUE(WaitUntil([&] { return asleep == 20; }));
    // The counter goes up just before the sleep begins, so a short pause lets the last workers get
    // into it.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(ended, 0);
    const auto start = std::chrono::steady_clock::now();
    // StopAll returns after the workers have finished, which is why the counts below can be read
    // without another wait.
    Threads().StopAll();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_EQ(ended, 20);
    EXPECT_EQ(sleptFully, 0);
    EXPECT_EQ(Threads().Live(), 0);
    EXPECT_FALSE(Threads().Start([] {})) << "no new thread once stopping";
    Threads().Reset();
}

TEST(ThreadRegistry, SleepEndsWhenTheWatchedConditionTurnsTrue) {
    Threads().Reset();
    std::atomic<int> running{1};
    std::atomic<bool> fullSleep{true};
    ASSERT_TRUE(Threads().Start(
        [&] { fullSleep = Threads().SleepFor(60s, [&] { return running == 0; }); }));
    std::this_thread::sleep_for(20ms);
    // The value must change before WakeAll, because a woken sleeper checks its condition again and
    // would otherwise go back to sleep.
    running = 0;
    Threads().WakeAll();
    Threads().StopAll();
    EXPECT_FALSE(fullSleep);
    Threads().Reset();
}

TEST(ThreadRegistry, SleepRunsToItsDeadlineUndisturbed) {
    Threads().Reset();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(Threads().SleepFor(30ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
}
