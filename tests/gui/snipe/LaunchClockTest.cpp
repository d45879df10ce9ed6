// The time to a task's next launch as the page works it out from the engine's events: only the
// run under way counts, the next launch is one step after the last one, and nothing is shown
// once the run has ended.
#include "gui/snipe/LaunchClock.h"
#include "gui/snipe/DurationText.h"

#include <gtest/gtest.h>

namespace regsniper::test {
namespace {

using namespace std::chrono_literals;
constexpr int64_t kSecond = 1'000'000'000;

RunStarted Started(uint64_t run, int task, EngineKind engine = EngineKind::Snipe) {
    RunStarted event;
    event.Run = run;
    event.Task = task;
    event.Engine = engine;
    return event;
}

AttemptLaunched Launched(uint64_t run, int64_t atNs) {
    AttemptLaunched event;
    event.Run = run;
    event.MonotonicNs = atNs;
    return event;
}

RunEnded Ended(uint64_t run, int task, RunEndReason reason = RunEndReason::Stopped) {
    return {run, EngineKind::Snipe, task, reason, "", 0};
}

TEST(LaunchClock, CountsFromTheLastLaunchOfTheRunUnderWay) {
    LaunchClock clock;
    EXPECT_FALSE(clock.UntilNextLaunch(1, 0, 6100ms)) << "no run yet";
    clock.OnEvent(Started(7, 1));
    EXPECT_FALSE(clock.UntilNextLaunch(1, kSecond, 6100ms)) << "nothing launched yet";
    clock.OnEvent(Launched(7, 10 * kSecond));
    EXPECT_EQ(clock.UntilNextLaunch(1, 11 * kSecond, 6100ms), 5100ms);
    // The step is the task's present one: a faster speed brings the next launch nearer.
    EXPECT_EQ(clock.UntilNextLaunch(1, 11 * kSecond, 1100ms), 100ms);
    EXPECT_EQ(clock.UntilNextLaunch(1, 20 * kSecond, 6100ms), 0ms) << "late, never negative";
    EXPECT_FALSE(clock.UntilNextLaunch(2, 11 * kSecond, 6100ms)) << "the other task is idle";

    clock.OnEvent(Launched(7, 16 * kSecond));
    EXPECT_EQ(clock.UntilNextLaunch(1, 17 * kSecond, 6100ms), 5100ms);
    clock.OnEvent(Ended(7, 1, RunEndReason::Success));
    EXPECT_FALSE(clock.UntilNextLaunch(1, 17 * kSecond, 6100ms));
}

TEST(LaunchClock, OtherRunsAndRefusalsLeaveTheTaskAlone) {
    LaunchClock clock;
    clock.OnEvent(Started(3, 2));
    clock.OnEvent(Launched(3, kSecond));
    clock.OnEvent(Started(4, 0, EngineKind::Batch));
    clock.OnEvent(Launched(4, 2 * kSecond));
    clock.OnEvent(Launched(99, 2 * kSecond)); // a run the page never saw start
    // A second start of task 2 refused while it runs ends a run that never began.
    clock.OnEvent(Ended(5, 2, RunEndReason::Refused));
    EXPECT_EQ(clock.UntilNextLaunch(2, kSecond, 1000ms), 1000ms);
    EXPECT_FALSE(clock.UntilNextLaunch(1, kSecond, 1000ms));
    // A new run of the task replaces the old one, which has launched nothing yet.
    clock.OnEvent(Started(6, 2));
    EXPECT_FALSE(clock.UntilNextLaunch(2, kSecond, 1000ms));
    clock.OnEvent(Ended(3, 2)); // the old run's late end
    clock.OnEvent(Launched(6, 3 * kSecond));
    EXPECT_EQ(clock.UntilNextLaunch(2, 3 * kSecond, 1000ms), 1000ms);
}

TEST(DurationText, TenthsUnderAMinuteThenClockThenDays) {
    const std::pair<std::chrono::milliseconds, const char*> cases[] = {
        {-5ms, "0.0 秒"},
        {0ms, "0.0 秒"},
        {1ms, "0.1 秒"},
        {4'900ms, "4.9 秒"},
        {59'900ms, "59.9 秒"},
        {59'950ms, "1:00"},
        {60'000ms, "1:00"},
        {753'001ms, "12:34"},
        {3'600'000ms, "1:00:00"},
        {86'399'000ms, "23:59:59"},
        {2 * 86'400'000ms + 3'723'000ms, "2天 01:02:03"},
    };
    for (const auto& [span, text] : cases) {
        EXPECT_EQ(DurationText(span).toStdString(), text) << span.count();
    }
}

} // namespace
} // namespace regsniper::test
