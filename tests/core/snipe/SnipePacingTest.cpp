// Snipe runs under the interfaces' rate limits and the replies that hold an interface back: the
// limit kept across both tasks, a Retry-After pause (capped, and only for its run) with a stop
// during the wait it causes, and refused credentials: counted, and taking one interface (or the
// last one) out of the run only after the interface's limit in a row and outside the grace.
#include "SnipeFixture.h"
#include "core/orders/SendPacing.h"
#include "core/runtime/RunReport.h"
#include "core/snipe/SnipeTask.h"
#include "core/snipe/TaskInterfaces.h"
#include "support/EventRecorder.h"
#include "support/FakeRegistrar.h"
#include "support/RateLimitCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

using namespace regsniper;
using namespace regsniper::test;
using namespace std::chrono_literals;

namespace {

// The limits count in short windows here, so a run under them takes a fraction of a second.
constexpr auto kWindow = 300ms;

class SnipePacingTest : public SnipeFixture {
protected:
    SnipePacingTest() {
        State().Snipe.LaunchGap = 0ms;
        State().Limiter.SetWindows({kWindow, 10 * kWindow});
        State().Events.AddSink(events_);
    }

    ApiInfo Api(const std::string& name, int32_t perWindow = 0) const {
        return LimitedInterface(registrar_, name, perWindow);
    }
    ApiInfo OutAfter(const std::string& name, int32_t refusals) const {
        ApiInfo api = Api(name);
        api.Options.AuthFailLimit = refusals;
        return api;
    }

    size_t LinesStartingWith(const std::string& head) const {
        const auto lines = events_->Lines();
        return static_cast<size_t>(std::count_if(
            lines.begin(), lines.end(), [&](const auto& l) { return l.starts_with(head); }));
    }

    bool WaitForEnds(size_t runs) {
        return WaitUntil([&] { return LinesStartingWith("ended") >= runs; }, 10s);
    }

    // The finished events, by attempt number.
    std::vector<AttemptFinished> Finished() const {
        std::vector<AttemptFinished> finished;
        for (const auto& event : events_->Events()) {
            if (const auto* f = std::get_if<AttemptFinished>(&event)) {
                finished.push_back(*f);
            }
        }
        std::sort(finished.begin(), finished.end(),
                  [](const auto& a, const auto& b) { return a.Attempt < b.Attempt; });
        return finished;
    }

    FakeRegistrar registrar_;
    std::shared_ptr<EventRecorder> events_ = std::make_shared<EventRecorder>();
};

// Both tasks launch both interfaces far faster than their limit of two sends a window.
TEST_F(SnipePacingTest, BothTasksTogetherKeepEachInterfaceWithinItsLimit) {
    registrar_.SetReply(FakeReply::Text(kTakenReply));
    State().Snipe.AttemptLimit = 8;
    GiveTask(1, "a.com", {Api("A", 2), Api("B", 2)}, 5);
    GiveTask(2, "b.com", {Api("A", 2), Api("B", 2)}, 5);
    const auto start = std::chrono::steady_clock::now();
    StartTask(State(), 1);
    StartTask(State(), 2);
    ASSERT_TRUE(WaitForEnds(2));
    for (const std::string name : {"A", "B"}) {
        const auto arrivals = ArrivalsOf(registrar_, "/" + name + "?");
        ASSERT_GE(arrivals.size(), 3u) << name << ": the limit was never reached";
        EXPECT_EQ(FirstTooEarly(arrivals, start, 2, kWindow), "") << name;
    }
    EXPECT_GE(LinesStartingWith("held rate_wait"), 2u);
    // A launch that comes while one send of its interface waits is not sent: the log says so
    // instead of queueing late attempts.
    const std::string logs = TaskLogCopy(State(), 1) + TaskLogCopy(State(), 2);
    EXPECT_NE(logs.find("接口A限速，等待"), std::string::npos);
    EXPECT_NE(logs.find("原因:接口A限速，本次未发送"), std::string::npos);
}

TEST_F(SnipePacingTest, RetryAfterPausesTheInterfaceAndAStopEndsTheWaitAtOnce) {
    registrar_.SetScript([](const RecordedRequest&, size_t n) {
        return n == 0 ? FakeReply::Text("slow down").WithStatus(429).WithRetryAfter("60")
                      : FakeReply::Text(kTakenReply);
    });
    // A second between launches: the 429 is back long before the second launch, even under a
    // sanitizer on a loaded machine, and no third launch comes before the stop.
    GiveTask(1, "a.com", {Api("A")}, 1000);
    StartTask(State(), 1);
    ASSERT_TRUE(WaitUntil([&] { return LinesStartingWith("held rate_wait A") == 1; }, 10s));
    EXPECT_EQ(registrar_.RequestCount(), 1u);
    const std::string log = TaskLogCopy(State(), 1);
    EXPECT_NE(log.find(PauseText("A", 429, 60s)), std::string::npos) << log;
    EXPECT_NE(log.find("接口A暂停中，等待"), std::string::npos) << log;
    const auto events = events_->Events();
    const auto paused = std::find_if(events.begin(), events.end(), [](const EngineEvent& e) {
        const auto* held = std::get_if<InterfaceHeld>(&e);
        return held != nullptr && held->Kind == HoldKind::Paused;
    });
    ASSERT_NE(paused, events.end());
    EXPECT_EQ(std::get<InterfaceHeld>(*paused).WaitMs, 60'000);
    EXPECT_EQ(std::get<InterfaceHeld>(*paused).HttpStatus, 429);

    StopTask(State(), 1);
    ASSERT_TRUE(WaitForEnds(1)) << "a stop ends the wait of a minute at once";
    EXPECT_EQ(events_->Lines().back(), "ended stopped 任务1退出");
    EXPECT_EQ(registrar_.RequestCount(), 1u);
    const auto finished = Finished();
    ASSERT_EQ(finished.size(), 2u);
    EXPECT_EQ(finished[0].HttpStatus, 429);
    EXPECT_EQ(finished[1].Error, "已停止，未发送");
}

TEST_F(SnipePacingTest, ARetryAfterIsCappedAndEndsWithItsRun) {
    State().Settings.Set("retry_after_cap_seconds", "90");
    registrar_.SetScript([](const RecordedRequest&, size_t n) {
        return n == 0 ? FakeReply::Text("slow down").WithStatus(503).WithRetryAfter("86400")
                      : FakeReply::Text(kTakenReply);
    });
    GiveTask(1, "a.com", {Api("A")}, 1000);
    StartTask(State(), 1);
    ASSERT_TRUE(WaitUntil([&] { return LinesStartingWith("held paused A") == 1; }, 10s));
    EXPECT_NE(TaskLogCopy(State(), 1).find(PauseText("A", 503, 90s)), std::string::npos);
    StopTask(State(), 1);
    ASSERT_TRUE(WaitForEnds(1));

    // The next run of the task sends at once: the pause belonged to the run that got it.
    State().Snipe.AttemptLimit = 1;
    StartTask(State(), 1);
    ASSERT_TRUE(WaitForEnds(2));
    ASSERT_TRUE(WaitUntil([&] { return registrar_.RequestCount() == 2; }, 10s));
    EXPECT_EQ(LinesStartingWith("held rate_wait"), 0u) << "no send waited for the old pause";
}

TEST_F(SnipePacingTest, ARefusalIsCountedAndTheNextAttemptStillGoesOut) {
    // A bot filter answers 403 for a moment, then lets the order through.
    registrar_.SetScript([](const RecordedRequest&, size_t n) {
        return n == 0 ? FakeReply::Text("blocked").WithStatus(403) : FakeReply::Text("OK");
    });
    // A second between launches: each reply is in before the next launch, even under a
    // sanitizer on a loaded machine.
    GiveTask(1, "a.com", {Api("A")}, 1000);
    StartTask(State(), 1);
    ASSERT_TRUE(WaitForEnds(1));
    EXPECT_EQ(registrar_.RequestCount(), 2u);
    EXPECT_EQ(events_->Lines().back(), "ended success 抢注成功");
    EXPECT_EQ(LinesStartingWith("held refused A"), 1u);
    EXPECT_EQ(LinesStartingWith("held removed"), 0u);
    const std::string refused = RefusedText("A", "HTTP 403", 1);
    EXPECT_EQ(refused, "接口A被注册商拒绝（HTTP 403），连续第1次");
    EXPECT_NE(TaskLogCopy(State(), 1).find(refused), std::string::npos);
}

TEST_F(SnipePacingTest, RefusalsInARowUpToTheLimitTakeTheInterfaceOutOfTheRun) {
    // A is refused, with one accepted reply between its first and its second refusal: the count
    // starts again there, so A leaves at its third refusal, the second and third in a row.
    registrar_.SetScript(
        [toA = std::make_shared<std::atomic<int>>(0)](const RecordedRequest& request, size_t) {
            if (!request.Target.starts_with("/A?")) {
                return FakeReply::Text(kTakenReply);
            }
            return ++*toA == 2 ? FakeReply::Text(kTakenReply)
                               : FakeReply::Text("bad key").WithStatus(401);
        });
    State().Snipe.AttemptLimit = 10;
    // Far longer than a reply on 127.0.0.1 takes: each reply is in before A's next turn.
    GiveTask(1, "a.com", {OutAfter("A", 2), Api("B")}, 150);
    StartTask(State(), 1);
    ASSERT_TRUE(WaitForEnds(1));
    EXPECT_EQ(RequestsTo(registrar_, "A"), 4u);
    EXPECT_EQ(RequestsTo(registrar_, "B"), 6u) << "the other interface goes on";
    EXPECT_EQ(events_->Lines().back(), "ended limit 任务1退出");
    EXPECT_EQ(LinesStartingWith("held refused A"), 2u);
    EXPECT_EQ(LinesStartingWith("held removed A"), 1u);
    const std::string removed = RemovedText("A", 401);
    EXPECT_EQ(removed, "接口A的账号被注册商拒绝（HTTP 401），本次运行不再使用");
    EXPECT_NE(TaskLogCopy(State(), 1).find(removed), std::string::npos);
    ASSERT_TRUE(WaitUntil([&] { return Messages().size() == 2; }, 10s));
    EXPECT_EQ(Messages(), (std::vector<std::string>{removed, "任务1退出"}));
}

// Within the grace after a scheduled moment no refusal takes an interface out, however many.
TEST_F(SnipePacingTest, NoRefusalTakesAnInterfaceOutInTheGrace) {
    registrar_.SetReply(FakeReply::Text("forbidden").WithStatus(403));
    const ApiInfo api = OutAfter("A", 1);
    const auto now = std::chrono::system_clock::now();
    const struct {
        const char* Name;
        std::chrono::system_clock::time_point Moment;
        size_t Sent;
    } cases[] = {{"in the grace", now, 3}, {"after it", now - 11s, 1}};
    for (const auto& c : cases) {
        const size_t before = registrar_.RequestCount();
        RunReport report(State().Events, EngineKind::Snipe, 1);
        SendPacing pacing(
            State().Limiter, report,
            std::make_shared<RunOrders>(State().Orders, EngineKind::Snipe, BudgetLimits{}),
            SendPacing::Backlog::Queue, PacingRulesOf(State().Settings, c.Moment));
        for (int attempt = 1; attempt <= 3; ++attempt) {
            pacing.Submit(api, "a.com", attempt, [](const std::string&) {});
        }
        EXPECT_EQ(registrar_.RequestCount() - before, c.Sent) << c.Name;
        EXPECT_EQ(pacing.Removed("A"), c.Sent == 1) << c.Name;
    }
}

TEST_F(SnipePacingTest, ARunWhoseEveryInterfaceWasRefusedEnds) {
    registrar_.SetReply(FakeReply::Text("forbidden").WithStatus(403));
    // A second between launches: the refusal is in before the second, even under a sanitizer.
    GiveTask(1, "a.com", {OutAfter("A", 1)}, 1000);
    StartTask(State(), 1);
    ASSERT_TRUE(WaitForEnds(1));
    EXPECT_EQ(registrar_.RequestCount(), 1u);
    EXPECT_EQ(events_->Lines(), (std::vector<std::string>{"started", "launched 1", "held removed A",
                                                          "finished 1 unknown",
                                                          "ended no_interface_left 任务1退出"}));
    ASSERT_TRUE(WaitUntil([&] { return Messages().size() == 2; }, 10s));
    EXPECT_EQ(Messages(), (std::vector<std::string>{RemovedText("A", 403), "任务1退出"}));
}

} // namespace
