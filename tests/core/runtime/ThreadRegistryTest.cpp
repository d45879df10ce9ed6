#include "core/runtime/ThreadRegistry.h"
#include "support/FreshThreads.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace std::chrono_literals;
using regsniper::Threads;
using regsniper::test::FreshThreadsTest;
using regsniper::test::WaitUntil;

namespace {

class ThreadRegistryTest : public FreshThreadsTest {};

TEST_F(ThreadRegistryTest, StopWakesSleepersAndWaitsForThemAll) {
    std::atomic<int> asleep{0};
    std::atomic<int> ended{0};
    std::atomic<int> sleptFully{0};
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(Threads().Start([&] {
            // The first look at the condition comes once the sleep has begun.
            const bool full = Threads().SleepFor(60s, [&, first = true]() mutable {
                asleep += first ? 1 : 0;
                first = false;
                return false;
            });
            sleptFully += full ? 1 : 0;
            ++ended;
        }));
    }
    EXPECT_EQ(Threads().Live(), 20);
    // Every worker is in its sleep, so the stop has to wake them.
    ASSERT_TRUE(WaitUntil([&] { return asleep == 20; }));
    EXPECT_EQ(ended, 0);
    const auto start = std::chrono::steady_clock::now();
    Threads().StopAll();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_EQ(ended, 20);
    EXPECT_EQ(sleptFully, 0);
    EXPECT_EQ(Threads().Live(), 0);
    EXPECT_FALSE(Threads().Start([] {})) << "no new thread once stopping";
}

TEST_F(ThreadRegistryTest, SleepEndsWhenTheWatchedConditionTurnsTrue) {
    std::atomic<int> running{1};
    std::atomic<int> looks{0};
    std::atomic<bool> ended{false};
    std::atomic<bool> fullSleep{true};
    ASSERT_TRUE(Threads().Start([&] {
        fullSleep = Threads().SleepFor(60s, [&] {
            ++looks;
            return running == 0;
        });
        ended = true;
    }));
    // However late the worker starts, it is asleep once it has looked at its condition.
    ASSERT_TRUE(WaitUntil([&] { return looks >= 1; }));
    EXPECT_FALSE(ended);
    running = 0;
    Threads().WakeAll();
    // The wake alone ends the sleep: no stop is raised before it has ended.
    ASSERT_TRUE(WaitUntil([&] { return ended.load(); }));
    EXPECT_FALSE(fullSleep);
    EXPECT_GE(looks, 2);
}

TEST_F(ThreadRegistryTest, SleepRunsToItsDeadlineUndisturbed) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(Threads().SleepFor(30ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
}

// A wait of another kind (as a transfer's poll waits on its sockets) ends at the stop through its
// wake; a wake whose wait has ended is not called, and one registered after the stop is called
// at once.
TEST_F(ThreadRegistryTest, StopEndsWaitsOfOtherKindsThroughTheirWakes) {
    std::mutex lock;
    std::condition_variable changed;
    bool ready = false;
    std::atomic<bool> waiting{false};
    std::atomic<int> woken{0};
    std::atomic<int> staleWakes{0};
    {
        const auto ended = Threads().OnStop([&] { ++staleWakes; });
    }
    ASSERT_TRUE(Threads().Start([&] {
        const auto wake = Threads().OnStop([&] {
            std::lock_guard guard(lock);
            ready = true;
            changed.notify_all();
        });
        std::unique_lock guard(lock);
        waiting = true;
        // Far longer than any test runs: only the wake ends it.
        if (changed.wait_for(guard, std::chrono::minutes(10), [&] { return ready; })) {
            ++woken;
        }
    }));
    ASSERT_TRUE(WaitUntil([&] { return waiting.load(); }));
    Threads().StopAll();
    EXPECT_EQ(woken.load(), 1);
    EXPECT_EQ(staleWakes.load(), 0);
    bool calledAtOnce = false;
    {
        const auto late = Threads().OnStop([&] { calledAtOnce = true; });
    }
    EXPECT_TRUE(calledAtOnce);
}

} // namespace
