// Batch runs under the interfaces' rate limits and the replies that hold an interface back:
// every domain still goes through every limited interface within the limit, refused
// credentials take an interface (or the last one) out of the run, and a stop ends a wait at
// once.
#include "core/app/AppState.h"
#include "core/batch/BatchEngine.h"
#include "core/orders/SendPacing.h"
#include "core/runtime/ThreadRegistry.h"
#include "support/EventRecorder.h"
#include "support/FakeRegistrar.h"
#include "support/FreshThreads.h"
#include "support/RateLimitCheck.h"
#include "support/TestJournal.h"
#include "support/TestWorkDir.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace regsniper;
using namespace regsniper::test;
using namespace std::chrono_literals;

namespace {

// The limits count in short windows here, so a run under them takes a fraction of a second.
constexpr auto kWindow = 300ms;

class BatchPacingTest : public FreshThreadsTest {
protected:
    BatchPacingTest() {
        state.Batch.LaunchGap = 0ms;
        state.BatchInterval = 0;
        state.Limiter.SetWindows({kWindow, 10 * kWindow});
        state.Events.AddSink(events);
    }
    ~BatchPacingTest() override {
        StopBatch(state);
        WaitForBatchThreads(state);
    }

    void Add(const std::string& name, int32_t perWindow, std::vector<const char*> domains) {
        {
            std::lock_guard lock(state.InterfacesLock);
            state.InterfaceList.push_back(LimitedInterface(registrar, name, perWindow));
        }
        for (const char* domain : domains) {
            state.PendingDomains.Append({.Domain = domain});
        }
    }

    // The interface added last leaves a run at its first 401/403.
    void OutAtFirstRefusal() {
        std::lock_guard lock(state.InterfacesLock);
        state.InterfaceList.back().Options.AuthFailLimit = 1;
    }

    void RunToEnd() {
        StartBatch(state, 1);
        ASSERT_TRUE(events->WaitForEnd(10s));
        ASSERT_TRUE(WaitForBatchThreads(state));
    }

    FakeRegistrar registrar;
    ScopedMessageRecorder messages{kBoxHold};
    AppState state;
    TestJournal journal{state};
    std::shared_ptr<EventRecorder> events = std::make_shared<EventRecorder>();
};

TEST_F(BatchPacingTest, EveryDomainGoesThroughEveryLimitedInterfaceWithinItsLimit) {
    registrar.SetReply(FakeReply::Text(kTakenReply));
    Add("A", 2, {"a.com", "b.com", "c.com", "d.com"});
    Add("B", 2, {});
    const auto start = std::chrono::steady_clock::now();
    RunToEnd();
    for (const std::string name : {"A", "B"}) {
        const auto arrivals = ArrivalsOf(registrar, "/" + name + "?");
        EXPECT_EQ(arrivals.size(), 4u) << name << ": a domain waits its turn, none is skipped";
        EXPECT_EQ(FirstTooEarly(arrivals, start, 2, kWindow), "") << name;
    }
    const auto lines = events->Lines();
    EXPECT_EQ(lines.back(), "ended passes_done");
    EXPECT_GE(std::count(lines.begin(), lines.end(), "held rate_wait A"), 1);
}

TEST_F(BatchPacingTest, RefusedCredentialsTakeTheInterfaceOutOfTheRun) {
    registrar.SetScript([](const RecordedRequest& request, size_t) {
        return request.Target.starts_with("/A?") ? FakeReply::Text("no").WithStatus(403)
                                                 : FakeReply::Text(kTakenReply);
    });
    // Far longer than a reply on 127.0.0.1 takes, even under a sanitizer on a loaded machine:
    // the refusal is in before the next domain.
    state.BatchInterval = 600;
    Add("A", 0, {"a.com", "b.com", "c.com"});
    OutAtFirstRefusal();
    Add("B", 0, {});
    RunToEnd();
    EXPECT_EQ(RequestsTo(registrar, "A"), 1u);
    EXPECT_EQ(RequestsTo(registrar, "B"), 3u) << "the other interface goes on";
    const auto lines = events->Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "held removed A"), 1);
    EXPECT_EQ(lines.back(), "ended passes_done");
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{RemovedText("A", 403)}));
}

TEST_F(BatchPacingTest, ARunWhoseEveryInterfaceWasRefusedEnds) {
    registrar.SetReply(FakeReply::Text("no").WithStatus(401));
    state.BatchInterval = 1000;
    Add("A", 0, {"a.com", "b.com", "c.com"});
    OutAtFirstRefusal();
    RunToEnd();
    EXPECT_EQ(registrar.RequestCount(), 1u);
    EXPECT_EQ(events->Lines(),
              (std::vector<std::string>{"started", "launched 1", "held removed A",
                                        "finished 1 unknown", "ended no_interface_left 退出"}));
    ASSERT_TRUE(WaitUntil([&] { return messages.Texts().size() == 2; }));
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{RemovedText("A", 401), "退出"}));
}

TEST_F(BatchPacingTest, AStopEndsAWaitForARegistrarsPauseAtOnce) {
    registrar.SetReply(FakeReply::Text("later").WithStatus(503).WithRetryAfter("60"));
    state.BatchInterval = 1000;
    // The launch of c.com is held while b.com waits, and the stop comes before it.
    Add("A", 0, {"a.com", "b.com", "c.com"});
    StartBatch(state, 1);
    ASSERT_TRUE(WaitUntil([&] {
        const auto lines = events->Lines();
        return std::count(lines.begin(), lines.end(), "held rate_wait A") == 1;
    }));
    EXPECT_EQ(state.PendingDomains.At(1)->Status.rfind("|b.com|接口A暂停中，等待", 0), 0u);
    StopBatch(state);
    ASSERT_TRUE(events->WaitForEnd(10s)) << "a stop ends the wait of a minute at once";
    EXPECT_EQ(registrar.RequestCount(), 1u);
    EXPECT_EQ(events->Lines(),
              (std::vector<std::string>{"started", "launched 1", "held paused A",
                                        "finished 1 unknown", "launched 2", "held rate_wait A",
                                        "finished 2 unknown", "ended stopped 退出"}));
    const auto told = events->Events();
    EXPECT_EQ(std::get<AttemptFinished>(told.at(6)).Error, "已停止，未发送");
}

} // namespace
