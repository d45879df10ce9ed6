#include "core/snipe/ScheduledStart.h"
#include "SnipeFixture.h"
#include "core/runtime/Messages.h"
#include "core/snipe/SnipeTask.h"
#include "support/FakeWhoisServer.h"
#include "support/LocalClockWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <mutex>

using namespace regsniper;
using namespace regsniper::test;
using namespace std::chrono_literals;

namespace {

LocalTime At(int year, int month, int day, int hour, int minute) {
    return {year, month, day, hour, minute, 0};
}

// A wall clock under the test's control: each look moves it on by `step` seconds.
class SimulatedClock {
public:
    // With a step of 0 the clock stands still until Set moves it; with a larger step the number of
    // looks can be told from the time last seen.
    SimulatedClock(LocalTime start, int64_t step) : seconds_(ToSeconds(start)), step_(step) {}
    LocalTime Look() {
        // fetch_add returns the value from before the step, so the first look sees exactly the
        // start time, and no two threads get the same look.
        const int64_t now = seconds_.fetch_add(step_);
        last_ = now;
        return FromSeconds(now);
    }
    LocalTime LastSeen() const { return FromSeconds(last_); }
    // LastSeen changes with the next look, not here.
    void Set(LocalTime moment) { seconds_ = ToSeconds(moment); }

private:
    // Plain calendar arithmetic (no daylight saving), as the tests' moments need.
    static int64_t ToSeconds(LocalTime t) {
        // tm counts years from 1900 and months from 0. timegm reads the fields as UTC, so the zone
        // of the machine cannot shift a simulated time.
        std::tm parts{};
        parts.tm_year = t.Year - 1900;
        parts.tm_mon = t.Month - 1;
        parts.tm_mday = t.Day;
        parts.tm_hour = t.Hour;
        parts.tm_min = t.Minute;
        parts.tm_sec = t.Second;
        return timegm(&parts);
    }
    static LocalTime FromSeconds(int64_t seconds) {
        const std::time_t value = seconds;
        std::tm parts{};
        gmtime_r(&value, &parts);
        return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                parts.tm_hour,        parts.tm_min,     parts.tm_sec};
    }
    // Atomic because the timer and the tasks look from their own threads while the test sets and
    // reads the clock. The step is fixed at construction and needs no such care.
    std::atomic<int64_t> seconds_;
    std::atomic<int64_t> last_{0};
    int64_t step_;
};

// The year of arming is kept unless the moment would lie more than six months back. On 15 July
// 09:00, 01-15 09:00 is exactly six months back and stays in 2026, while 08:59 goes to 2027. The
// date is then checked in the chosen year: 29 February armed in September 2027 lands in 2028 and
// exists. The seven-day limit plays no part here, as December armed in January shows.
TEST(ScheduleTarget, ComparesPointsInTime) {
    struct Case {
        const char* Name;
        LocalTime ArmedAt;
        int Month, Day, Hour, Minute;
        std::optional<LocalTime> Target;
    };
    const std::vector<Case> cases = {
        {"later the same day", At(2026, 5, 20, 10, 0), 5, 20, 10, 30, At(2026, 5, 20, 10, 30)},
        {"earlier the same day", At(2026, 5, 20, 10, 10), 5, 20, 9, 50, At(2026, 5, 20, 9, 50)},
        {"next midnight", At(2026, 5, 20, 23, 30), 5, 21, 0, 0, At(2026, 5, 21, 0, 0)},
        {"January armed in December", At(2026, 12, 14, 9, 0), 1, 20, 0, 0, At(2027, 1, 20, 0, 0)},
        {"December armed in January", At(2026, 1, 10, 9, 0), 12, 20, 0, 0, At(2026, 12, 20, 0, 0)},
        {"six months back stays", At(2026, 7, 15, 9, 0), 1, 15, 9, 0, At(2026, 1, 15, 9, 0)},
        {"beyond six months back", At(2026, 7, 15, 9, 0), 1, 15, 8, 59, At(2027, 1, 15, 8, 59)},
        {"29 February of the next year", At(2027, 9, 1, 0, 0), 2, 29, 12, 0,
         At(2028, 2, 29, 12, 0)},
        {"29 February of a common year", At(2027, 1, 1, 0, 0), 2, 29, 12, 0, std::nullopt},
        {"minute 60", At(2026, 5, 20, 10, 0), 5, 20, 10, 60, std::nullopt},
        {"31 of a 30-day month", At(2026, 4, 1, 10, 0), 4, 31, 10, 0, std::nullopt},
        {"hour 24", At(2026, 4, 1, 10, 0), 4, 2, 24, 0, std::nullopt},
        {"month 0 (no digits)", At(2026, 4, 1, 10, 0), 0, 2, 10, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScheduleTarget(c.ArmedAt, c.Month, c.Day, c.Hour, c.Minute), c.Target) << c.Name;
    }
}

// Gives both tasks a domain and an interface that cannot succeed, so that a start shows in their
// running flags. A test calls UseClock, presses the button and waits for task 2 or for the thread
// count.
class ScheduledStartTest : public SnipeFixture {
protected:
    ScheduledStartTest() {
        FollowLocalClock(State().Snipe);
        // Attempts go to a closed port: they fail at once and never succeed.
        ApiInfo api;
        api.InterFaceName = "api";
        api.CommonUrl = "http://127.0.0.1:" + std::to_string(UnusedLoopbackPort()) + "/";
        api.SuccessValue = "OK";
        GiveTask(1, "one.com", {api}, 1000);
        GiveTask(2, "two.com", {api}, 1000);
    }
    void UseClock(LocalTime start, int64_t step) {
        clock_ = std::make_shared<SimulatedClock>(start, step);
        // The callback holds its own share of the clock, so the clock lives as long as the
        // callback does, and moving it through clock_ reaches the timer as well.
        State().Snipe.LocalClock = [clock = clock_] { return clock->Look(); };
    }
    // Whether the clock's last look lies in [first, last].
    bool LastSeenWithin(const LocalTime& first, const LocalTime& last) const {
        const LocalTime seen = clock_->LastSeen();
        // Written with "less than" alone; both ends of the range count as inside.
        return !(seen < first) && !(last < seen);
    }
    std::shared_ptr<SimulatedClock> clock_;
};

TEST_F(ScheduledStartTest, FiresAtTheFirstPollAtOrAfterTheMoment) {
    auto task1 = WatchTask(1);
    auto task2 = WatchTask(2);
    UseClock(At(2026, 5, 20, 10, 0), 60);
    PressScheduleButton(State(), {"05", "20", "10", "30"});
    // The two poised tasks start each on its own thread, in either order.
    ASSERT_TRUE(
        WaitUntil([&] { return State().Task1Running == 1 && State().Task2Running == 1; }, 10s));
    ASSERT_TRUE(WaitUntil([&] { return !task1.StartStop->Texts().empty(); }, 10s));
    ASSERT_TRUE(WaitUntil([&] { return !task2.StartStop->Texts().empty(); }, 10s));
    // The look that reaches 10:30 ends the wait for the preparation (3 s before); then the timer
    // and each poised task look once more, each finding the moment come.
    EXPECT_TRUE(LastSeenWithin(At(2026, 5, 20, 10, 31), At(2026, 5, 20, 10, 33)));
    EXPECT_EQ(State().Task1Running, 1);
    EXPECT_EQ(task1.StartStop->Texts(), std::vector<std::string>{"停止"});
    EXPECT_EQ(task2.StartStop->Texts(), std::vector<std::string>{"停止"});
    EXPECT_EQ(State().ScheduleToggle, 1) << "firing leaves the schedule armed";
    EXPECT_EQ(PressScheduleButton(State(), {"05", "20", "10", "30"}), kArmCaption);
    EXPECT_EQ(State().ScheduleToggle, 2);
}

TEST_F(ScheduledStartTest, AMomentAlreadyReachedFiresAtOnce) {
    UseClock(At(2026, 5, 20, 10, 10), 1);
    PressScheduleButton(State(), {"05", "20", "09", "50"});
    ASSERT_TRUE(WaitUntil([&] { return State().Task2Running == 1; }, 10s));
    // One look at arming, one for the preparation, one each for the moment (the timer and the two
    // poised tasks); not at 10:50 when the minute reaches 50.
    EXPECT_TRUE(LastSeenWithin({2026, 5, 20, 10, 10, 2}, {2026, 5, 20, 10, 10, 4}));
}

TEST_F(ScheduledStartTest, NextJanuaryIsNotThisDecember) {
    // From 28 December to 2 January is five days, inside the limit of a week. Arming takes the
    // look of the 28th, the timer those of the 29th to the 2nd.
    UseClock(At(2026, 12, 28, 0, 0), 24 * 3600);
    PressScheduleButton(State(), {"01", "02", "00", "00"});
    ASSERT_TRUE(WaitUntil([&] { return State().Task2Running == 1; }, 10s));
    EXPECT_TRUE(LastSeenWithin(At(2027, 1, 3, 0, 0), At(2027, 1, 5, 0, 0)))
        << "a day per look: prepared on the 2nd, fired at the next look of each waiter";
}

TEST_F(ScheduledStartTest, MomentsThatCanNeverFireAreRefusedWhenArming) {
    ScopedMessageRecorder messages; // refusals are said on the arming thread: no box hold here
    struct Case {
        const char* Name = "";
        LocalTime Now = At(2026, 5, 20, 10, 0);
        ScheduleTexts Texts = {};
        const char* Refusal = "";
    };
    const std::vector<Case> cases = {
        {.Name = "further ahead than a week",
         .Now = At(2026, 1, 10, 0, 0),
         .Texts = {"12", "20", "00", "00"},
         .Refusal = "定时超过 7 天：12-20 00:00:00 2026"},
        {.Name = "minute 60",
         .Texts = {"05", "20", "10", "60"},
         .Refusal = "分钟 60 不存在：分钟为 00-59"},
        {.Name = "31 April",
         .Now = At(2026, 4, 1, 0, 0),
         .Texts = {"04", "31:", "00", "00"},
         .Refusal = "04-31 不存在：该月没有 31 日"},
        {.Name = "29 February of a common year",
         .Now = At(2027, 2, 27, 0, 0),
         .Texts = {"02", "29", "00", "00"},
         .Refusal = "02-29 不存在：该年不是闰年"},
        {.Name = "second 60",
         .Texts = {"05", "20", "10", "30", "60"},
         .Refusal = "秒 60 不存在：秒为 00-59"},
        {.Name = "lead beyond 5 s",
         .Texts = {"05", "20", "10", "30", "00", "5001"},
         .Refusal = "提前(毫秒)应为 0-5000 的整数：\"5001\""},
        {.Name = "lead not a number",
         .Texts = {"05", "20", "10", "30", "00", "-3"},
         .Refusal = "提前(毫秒)应为 0-5000 的整数：\"-3\""},
    };
    std::vector<std::string> refusals;
    for (const auto& c : cases) {
        UseClock(c.Now, 0);
        EXPECT_EQ(PressScheduleButton(State(), c.Texts), kArmCaption) << c.Name;
        EXPECT_EQ(State().ScheduleToggle, 0) << c.Name;
        EXPECT_FALSE(ArmedSchedule(State())) << c.Name;
        refusals.push_back(c.Refusal);
    }
    EXPECT_EQ(messages.Texts(), refusals);
    EXPECT_EQ(Threads().Live(), 0);
}

TEST_F(ScheduledStartTest, TheArmedViewShowsTheMomentAndTheDeadlineLessTheLead) {
    UseClock(At(2026, 5, 20, 10, 0), 0);
    EXPECT_EQ(PressScheduleButton(State(), {"05", "20", "10", "30", "15", "250"}), kDisarmCaption);
    const auto view = ArmedSchedule(State());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->MomentText, "05-20 10:30:15");
    PlacedMoment moment{{2026, 5, 20, 10, 30, 15}, 0};
    // With the lead of 250 ms the timer fires at 10:30:14.750, while the text shown keeps the
    // moment as entered.
    EXPECT_EQ(view->FiresAt, ToRealTime(moment) - 250ms);
    EXPECT_FALSE(view->ClockOffset) << "no clock check without ntp_server";

    clock_->Set({2026, 5, 20, 10, 30, 14}); // the lead is not yet reached a second earlier
    // Gives the timer time for a wrong start: 10:30:14 is still 750 ms too early, the full second
    // set next is past the deadline.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(State().Task1Running, 0);
    clock_->Set({2026, 5, 20, 10, 30, 15});
    ASSERT_TRUE(WaitUntil([&] { return State().Task2Running == 1; }, 10s));
    // The view disappears after firing although the toggle stays odd, so the two must not be taken
    // for the same thing.
    EXPECT_TRUE(WaitUntil([&] { return !ArmedSchedule(State()); }, 5s)) << "fired: no view";
}

TEST_F(ScheduledStartTest, DisarmingEndsThePreciseWaitAtOnce) {
    State().Snipe.SleepUntil = SleepUntilRealTime; // the real clock: the moment is an hour away
    State().Snipe.LocalClock = CurrentLocalTime;
    const LocalTime now = CurrentLocalTime();
    const ScheduleTexts texts{std::to_string(now.Month), std::to_string(now.Day),
                              std::to_string((now.Hour + 1) % 24), std::to_string(now.Minute)};
    // At 23 o'clock the hour wraps to 0 with today's date, a moment long past, which would fire at
    // once instead of waiting.
    if (now.Hour == 23) {
        GTEST_SKIP() << "an hour ahead lies on the next day";
    }
    ASSERT_EQ(PressScheduleButton(State(), texts), kDisarmCaption);
    // Makes sure that the timer thread is running before it is disarmed; the 5 s allowed for its
    // end are far less than the hour it would wait.
    ASSERT_TRUE(WaitUntil([] { return Threads().Live() == 1; }, 5s));
    EXPECT_EQ(PressScheduleButton(State(), texts), kArmCaption);
    EXPECT_FALSE(ArmedSchedule(State())) << "the view goes with the disarm";
    EXPECT_TRUE(WaitUntil([] { return Threads().Live() == 0; }, 5s)) << "the timer ended";
    EXPECT_EQ(State().Task1Running, 0);
}

TEST_F(ScheduledStartTest, DisarmingIsNoticedAlsoWhenArmedAgain) {
    auto task1 = WatchTask(1);
    UseClock(At(2026, 5, 20, 10, 0), 0); // the clock stands still until the test moves it
    EXPECT_EQ(PressScheduleButton(State(), {"05", "20", "10", "30"}), kDisarmCaption);
    EXPECT_EQ(PressScheduleButton(State(), {"05", "20", "10", "30"}), kArmCaption);
    EXPECT_TRUE(WaitUntil([] { return Threads().Live() == 0; }, 5s)) << "disarmed timer ends";

    PressScheduleButton(State(), {"05", "20", "10", "30"});
    PressScheduleButton(State(), {"05", "20", "10", "30"});
    PressScheduleButton(State(), {"05", "20", "10", "30"}); // armed for the third time
    EXPECT_EQ(State().ScheduleToggle, 5);
    EXPECT_TRUE(WaitUntil([] { return Threads().Live() == 1; }, 5s)) << "one timer left";
    clock_->Set(At(2026, 5, 20, 10, 30));
    // Each task is poised on a thread of its own: either may start first.
    ASSERT_TRUE(
        WaitUntil([&] { return State().Task1Running == 1 && State().Task2Running == 1; }, 10s));
    ASSERT_TRUE(WaitUntil([&] { return !task1.StartStop->Texts().empty(); }, 10s));
    EXPECT_EQ(task1.StartStop->Texts(), std::vector<std::string>{"停止"}) << "fired once";
}

TEST_F(ScheduledStartTest, ArmingLeavesRunningTasksAloneAndTheMomentStartsOnlyIdleTasks) {
    auto task1 = WatchTask(1);
    auto task2 = WatchTask(2);
    // Started by hand before the schedule is armed, so the moment finds no idle task.
    StartStopTask(State(), 1);
    StartStopTask(State(), 2);
    ASSERT_EQ(State().Task1Running, 1);
    UseClock(At(2026, 5, 20, 10, 0), 0);
    PressScheduleButton(State(), {"05", "20", "10", "30"});
    // Leaves the timer time to do harm before the check that nothing was stopped.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(State().Task1Running, 1) << "a live snipe is not stopped by arming";
    EXPECT_TRUE(Messages().empty());

    clock_->Set(At(2026, 5, 20, 10, 30));
    // The two threads left are the tasks' own. Waiting for the timer to go first is what gives the
    // checks below their meaning: by then the moment has been dealt with.
    ASSERT_TRUE(WaitUntil([] { return Threads().Live() == 2; }, 5s)) << "the timer ended";
    // A run number still at 1 shows that neither task was stopped and started anew.
    EXPECT_EQ(State().Task1RunId, 1);
    EXPECT_EQ(State().Task2RunId, 1);
    EXPECT_EQ(task1.StartStop->Texts(), std::vector<std::string>{"停止"});
    EXPECT_EQ(task2.StartStop->Texts(), std::vector<std::string>{"停止"});
    EXPECT_TRUE(Messages().empty());
}

// A message box that stays open until the test closes it (or the tests' wait limit passes).
class BoxUntilClosed : public MessageSink {
public:
    void ShowMessage(const std::string& text) override {
        {
            std::lock_guard lock(mutex_);
            texts_.push_back(text);
        }
        WaitUntil([&] { return closed_.load(); });
    }
    void Close() { closed_ = true; }
    std::vector<std::string> Texts() const {
        std::lock_guard lock(mutex_);
        return texts_;
    }

private:
    std::atomic<bool> closed_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> texts_;
};

TEST_F(ScheduledStartTest, ARefusedTask1DoesNotKeepTask2FromStarting) {
    // Task 1's refusal stays open until task 2 runs: a start that waited for it never comes.
    auto box = std::make_shared<BoxUntilClosed>();
    SetMessageSink(box);
    GiveTask(1, "", {}, 1000);
    UseClock(At(2026, 5, 20, 10, 0), 60);
    PressScheduleButton(State(), {"05", "20", "10", "01"});
    const bool started = WaitUntil([&] { return State().Task2Running == 1; }, 10s);
    box->Close();
    ASSERT_TRUE(started) << "task 2 starts while task 1's refusal is still open";
    ASSERT_TRUE(WaitUntil([&] { return !box->Texts().empty(); }, 10s));
    EXPECT_EQ(box->Texts(), std::vector<std::string>{"任务一未指定注册域名"});
    EXPECT_EQ(State().Task1Running, 0);
}

} // namespace

// The rows of the prepared attempts are written while preparing, not at the moment; a disarmed
// schedule never sends them, and says so in the journal.
TEST_F(ScheduledStartTest, PreparedOrdersAreJournaledAheadAndNotSentWhenDisarmed) {
    UseClock(At(2026, 5, 20, 10, 0), 0); // the clock stands still until the test moves it
    PressScheduleButton(State(), {"05", "20", "10", "30"});
    clock_->Set({2026, 5, 20, 10, 29, 58}); // inside the preparation, before the moment
    const auto prepared = [&](OrderState state) {
        const auto rows = Journal().Rows();
        return !Journal().Rows("one.com").empty() && !Journal().Rows("two.com").empty() &&
               std::all_of(rows.begin(), rows.end(), [&](const OrderRow& row) {
                   return row.State == state && row.Order.PlannedMs > 0;
               });
    };
    ASSERT_TRUE(WaitUntil([&] { return prepared(OrderState::Open); }, 10s));
    EXPECT_EQ(State().Task1Running, 0) << "the moment has not come";
    EXPECT_EQ(PressScheduleButton(State(), {"05", "20", "10", "30"}), kArmCaption);
    EXPECT_TRUE(WaitUntil([&] { return prepared(OrderState::NotSent); }, 10s));
}
