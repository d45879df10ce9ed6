// The events of snipe runs against the fake registrar: the sequence each way of ending gives,
// and a consumer that blocks holding back no launch.
#include "SnipeFixture.h"
#include "core/snipe/ScheduledStart.h"
#include "core/snipe/SnipeTask.h"
#include "support/EventRecorder.h"
#include "support/FakeRegistrar.h"
#include "support/LocalClockWait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace regsniper;
using namespace regsniper::test;
using namespace std::chrono_literals;

namespace {

// The attempt number of a "launched N" or "finished N ..." line; 0 for the others.
int64_t AttemptOf(const std::string& line) {
    for (const char* head : {"launched ", "finished "}) {
        if (line.starts_with(head)) {
            return std::stoll(line.substr(std::string(head).size()));
        }
    }
    return 0;
}

// Checks a run's event lines against the expected ones without assuming how a slow machine
// interleaves overlapping attempts: the same lines (attempts launched beyond the expected ones,
// while the deciding reply was on its way, left out), the run's start first, each attempt
// launched before it finished, and a run that did not end in success ending after its attempts.
void ExpectSameRun(std::vector<std::string> actual, const std::vector<std::string>& expected) {
    int64_t last = 0;
    for (const auto& line : expected) {
        last = std::max(last, AttemptOf(line));
    }
    std::erase_if(actual, [&](const std::string& line) { return AttemptOf(line) > last; });
    auto sortedActual = actual;
    auto sortedExpected = expected;
    std::sort(sortedActual.begin(), sortedActual.end());
    std::sort(sortedExpected.begin(), sortedExpected.end());
    ASSERT_EQ(sortedActual, sortedExpected) << ::testing::PrintToString(actual);
    if (!expected.empty() && expected.front() == "started") {
        EXPECT_EQ(actual.front(), "started");
    }
    for (int64_t attempt = 1; attempt <= last; ++attempt) {
        const auto launched =
            std::find(actual.begin(), actual.end(), "launched " + std::to_string(attempt));
        const auto finished = std::find_if(actual.begin(), actual.end(), [&](const auto& line) {
            return line.starts_with("finished " + std::to_string(attempt) + " ");
        });
        EXPECT_LT(launched, finished) << "attempt " << attempt;
    }
    if (!expected.empty() && !expected.back().starts_with("ended success")) {
        EXPECT_EQ(actual.back(), expected.back());
    }
}

class SnipeEventsTest : public SnipeFixture {
protected:
    SnipeEventsTest() {
        // Far longer than a reply on 127.0.0.1 takes, even under a sanitizer on a busy machine:
        // the registrar's script counts requests, so attempts must not overtake each other.
        State().Snipe.LaunchGap = 400ms;
        State().Events.AddSink(events_);
    }
    ~SnipeEventsTest() override { events_->Release(); }

    ApiInfo Api(const std::string& name) {
        return RegistrarInterface(registrar_, name, "OK", "busy");
    }

    FakeRegistrar registrar_;
    std::shared_ptr<EventRecorder> events_ = std::make_shared<EventRecorder>();
};

// A registrar that turns attempts down as busy until attempt `successAt`, which succeeds.
FakeRegistrar::Script BusyUntil(size_t successAt) {
    return [successAt](const RecordedRequest&, size_t n) {
        return FakeReply::Text(n + 1 >= successAt ? "OK" : "busy");
    };
}

// A registrar that answers every attempt with `text`, `delay` late.
FakeRegistrar::Script Late(const char* text, std::chrono::milliseconds delay) {
    return [text, delay](const RecordedRequest&, size_t) {
        return FakeReply::Text(text).WithDelay(delay);
    };
}

TEST_F(SnipeEventsTest, EachWayOfEndingGivesItsSequence) {
    // Task 1 on "a.com", started by its button, with no attempt limit unless the case says.
    struct Case {
        const char* Name = "";
        std::string Domain = "a.com";
        int64_t Limit = 0;
        FakeRegistrar::Script Script = BusyUntil(1);
        std::function<void(AppState&)> Start = [](AppState& state) { StartStopTask(state, 1); };
        std::vector<std::string> Expected = {};
    };
    const std::vector<Case> cases = {
        {.Name = "success on attempt 3",
         .Script = BusyUntil(3),
         .Expected = {"started", "launched 1", "finished 1 failure", "launched 2",
                      "finished 2 failure", "launched 3", "finished 3 success",
                      "ended success 抢注成功"}},
        {.Name = "the attempt limit",
         .Limit = 2,
         .Script = BusyUntil(99),
         .Expected = {"started", "launched 1", "finished 1 failure", "launched 2",
                      "finished 2 failure", "ended limit 任务1退出"}},
        {.Name = "the limit waits for the attempts in flight",
         .Limit = 2,
         .Script = Late("busy", 1500ms),
         .Expected = {"started", "launched 1", "launched 2", "finished 1 failure",
                      "finished 2 failure", "ended limit 任务1退出"}},
        {.Name = "a success in flight after the limit still counts",
         .Limit = 1,
         .Script = Late("OK", 200ms),
         .Expected = {"started", "launched 1", "finished 1 success", "ended success 抢注成功"}},
        {.Name = "refused without a domain",
         .Domain = "",
         .Expected = {"ended refused 任务一未指定注册域名"}},
        {.Name = "the scheduled start refuses as RunEnded",
         .Domain = "",
         .Start =
             [](AppState& state) {
                 state.Snipe.LocalClock = [] { return LocalTime{2026, 5, 1, 12, 0, 0}; };
                 test::FollowLocalClock(state.Snipe);
                 PressScheduleButton(state, {"5", "1", "12", "0"});
             },
         .Expected = {"ended refused 任务一未指定注册域名", "ended refused 任务二未指定注册域名"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TestJournal fresh{State()}; // each case orders its domain afresh
        events_ = std::make_shared<EventRecorder>();
        State().Events.AddSink(events_);
        registrar_.SetScript(c.Script);
        State().Snipe.AttemptLimit = c.Limit;
        GiveTask(1, c.Domain, {Api("a")}, 0);
        c.Start(State());
        ASSERT_TRUE(WaitUntil([&] { return events_->Lines().size() >= c.Expected.size(); }, 10s));
        ASSERT_TRUE(WaitUntil([] { return Threads().Live() == 0; }, 10s));
        ExpectSameRun(events_->Lines(), c.Expected);
        State().Events.RemoveSink(events_);
        State().ScheduleToggle = 0;
    }
}

TEST_F(SnipeEventsTest, AStopEndsTheRunAfterItsAttemptsWithTheirFacts) {
    registrar_.SetReply(FakeReply::Text("busy"));
    GiveTask(2, "b.com", {Api("a"), Api("b")}, 0);
    StartStopTask(State(), 2);
    ASSERT_TRUE(registrar_.WaitForRequests(3, 10s));
    StopTask(State(), 2);
    ASSERT_TRUE(events_->WaitForEnd(10s));
    ASSERT_TRUE(WaitUntil([] { return Threads().Live() == 0; }, 10s));
    const std::vector<EngineEvent> all = events_->Events();
    const auto& started = std::get<RunStarted>(all.front());
    EXPECT_EQ(started.Engine, EngineKind::Snipe);
    EXPECT_EQ(started.Task, 2);
    EXPECT_EQ(started.Domain, "b.com");
    EXPECT_EQ(started.Interfaces, (std::vector<std::string>{"a", "b"}));
    const auto& ended = std::get<RunEnded>(all.back());
    EXPECT_EQ(ended.Reason, RunEndReason::Stopped);
    EXPECT_EQ(ended.Message, "任务2退出");
    EXPECT_EQ(ended.Task, 2);
    size_t launched = 0;
    size_t finished = 0;
    for (const EngineEvent& event : all) {
        EXPECT_EQ(std::visit([](const auto& e) { return e.Run; }, event), started.Run);
        if (const auto* l = std::get_if<AttemptLaunched>(&event)) {
            EXPECT_EQ(l->Attempt, static_cast<int64_t>(++launched));
            EXPECT_EQ(l->Interface, launched % 2 == 1 ? "a" : "b") << "interfaces take turns";
        }
        if (const auto* f = std::get_if<AttemptFinished>(&event)) {
            ++finished;
            EXPECT_EQ(f->HttpStatus, 200);
            EXPECT_EQ(f->Error, "");
            EXPECT_EQ(f->ReplyHead, "busy\r\n");
            EXPECT_GT(f->Bytes, 4);
            EXPECT_GE(f->FirstByteMs, 0);
            EXPECT_GE(f->TotalMs, f->FirstByteMs);
        }
    }
    EXPECT_EQ(launched, finished) << "every attempt of the run finished before its end";
}

TEST_F(SnipeEventsTest, AFailedExchangeSaysWhy) {
    registrar_.SetReply(FakeReply::Text("gone").WithStatus(503));
    State().Snipe.AttemptLimit = 1;
    GiveTask(1, "c.com", {Api("a")}, 0);
    StartStopTask(State(), 1);
    ASSERT_TRUE(events_->WaitForEnd(10s));
    const auto all = events_->Events();
    const auto& finished = std::get<AttemptFinished>(all.at(2));
    EXPECT_EQ(finished.HttpStatus, 503);
    EXPECT_EQ(finished.Error, "HTTP 503");
    EXPECT_EQ(finished.Verdict, AttemptVerdict::Unknown);
}

TEST_F(SnipeEventsTest, AConsumerThatBlocksHoldsBackNoLaunch) {
    registrar_.SetReply(FakeReply::Text("busy"));
    State().Snipe.AttemptLimit = 5;
    events_->Hold();
    GiveTask(1, "d.com", {Api("a")}, 0);
    StartStopTask(State(), 1);
    // Every launch happens while the consumer is stuck on the first event.
    ASSERT_TRUE(registrar_.WaitForRequests(5, 10s));
    ASSERT_TRUE(WaitUntil([&] { return State().Task1Running == 0; }, 10s));
    EXPECT_TRUE(events_->Holding());
    EXPECT_TRUE(events_->Lines().empty());
    events_->Release();
    ASSERT_TRUE(events_->WaitForEnd(10s));
    const auto lines = events_->Lines();
    EXPECT_EQ(lines.front(), "started");
    EXPECT_EQ(lines.back(), "ended limit 任务1退出");
    EXPECT_EQ(lines.size(), 12u) << "nothing was lost";
    EXPECT_EQ(State().Events.Dropped(), 0u);
}

} // namespace
