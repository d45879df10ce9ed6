#include "core/batch/BatchEngine.h"

#include "LaunchSteps.h"
#include "core/app/AppState.h"
#include "core/runtime/ThreadRegistry.h"
#include "support/FakeRegistrar.h"
#include "support/FreshThreads.h"
#include "support/Recorders.h"
#include "support/TestJournal.h"
#include "support/TestWorkDir.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <thread>
#include <tuple>

using namespace regsniper;
using namespace std::chrono_literals;
using namespace regsniper::test;

namespace {

class BatchEngineTest : public FreshThreadsTest {
protected:
    BatchEngineTest() {
        state.PendingView.Set(cells);
        state.Batch.LaunchGap = 0ms;
        state.BatchInterval = 5; // 5 ms between launches
    }
    ~BatchEngineTest() override {
        StopBatch(state);
        WaitForBatchThreads(state);
    }

    // The name is also the path, so interface "one" asked for a.com sends "/one?domain=a.com". The
    // domain has to stay at the end of the address because RequestsFor matches on the ending. The
    // list is changed under its lock, as the engine's threads read the same state.
    void AddInterface(const std::string& name, const std::string& success,
                      const std::string& failure) {
        ApiInfo api;
        api.InterFaceName = name;
        api.CommonUrl = registrar.Url("/" + name + "?domain=$DOMAIN$");
        api.SuccessValue = success;
        api.FailureValue = failure;
        std::lock_guard lock(state.InterfacesLock);
        state.InterfaceList.push_back(api);
    }

    // Rows count from 0 in the order given here; the row numbers in the expected cells rely on
    // that.
    void AddPending(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            state.PendingDomains.Append({.Domain = name});
        }
    }

    // Runs to the end (all passes, every worker finished).
    void RunToEnd(int32_t passes) {
        // BatchRunning tells of the run, the second wait of its threads, which may still be
        // writing cells. A failed ASSERT leaves just this helper; the calling test goes on to its
        // own checks.
        StartBatch(state, passes);
        ASSERT_TRUE(WaitUntil([&] { return state.BatchRunning == 0; }));
        ASSERT_TRUE(WaitForBatchThreads(state));
    }

    // One interface that finds every domain taken, a.com, b.com and c.com pending and a run of
    // `passes` started; true once its first worker has begun.
    bool StartOnTakenDomains(int32_t passes) {
        registrar.SetReply(FakeReply::Text("taken"));
        AddInterface("one", "OK", "taken");
        AddPending({"a.com", "b.com", "c.com"});
        StartBatch(state, passes);
        // The count never falls and the wait wants exactly 1, so the caller must set a long
        // interval beforehand. At the fixture's 5 ms a second start could slip in between two
        // looks, and the condition could not come true again.
        return WaitUntil([&] { return Starts() == 1; });
    }

    // Workers started so far (each writes "开始" first).
    size_t Starts() const {
        size_t n = 0;
        for (const auto& c : cells->Cells()) {
            n += c.Text == "开始" ? 1 : 0;
        }
        return n;
    }

    // Counts over all interfaces together. Including "domain=" in the ending keeps names apart
    // that end alike: a request for "beta.com" is not counted for "a.com".
    size_t RequestsFor(const std::string& domain) const {
        size_t n = 0;
        for (const auto& r : registrar.Requests()) {
            n += r.Target.ends_with("domain=" + domain) ? 1 : 0;
        }
        return n;
    }

    // Each message holds its caller as a desktop box would.
    ScopedMessageRecorder messages{regsniper::test::kBoxHold};
    FakeRegistrar registrar;
    std::shared_ptr<RecordingCells> cells = std::make_shared<RecordingCells>();
    AppState state;
    TestJournal journal{state};
};

} // namespace

TEST_F(BatchEngineTest, EachVerdictWritesItsLineAndASuccessEndsThePass) {
    struct Interface {
        const char* Success;
        const char* Failure;
        const char* Verdict; // what its attempt's line says; nullptr: not tried
    };
    const struct {
        const char* What;
        std::string Reply;
        std::vector<Interface> Interfaces;
    } cases[] = {
        {"three interfaces, success on the first",
         "result OK",
         {{"OK", "FAIL", "成功"}, {"OK", "FAIL", nullptr}, {"OK", "FAIL", nullptr}}},
        {"neither marker anywhere",
         "busy",
         {{"OK", "FAIL", "未知状态"}, {"OK", "FAIL", "未知状态"}, {"OK", "FAIL", "未知状态"}}},
        {"empty markers never match",
         "FAIL",
         {{"OK", "FAIL", "失败"}, {"", "FAIL", "失败"}, {"OK", "", "未知状态"}}},
    };
    for (const auto& c : cases) {
        TestJournal fresh{state}; // a success of an earlier case would keep a.com from ordering
        {
            std::lock_guard lock(state.InterfacesLock);
            state.InterfaceList.clear();
        }
        state.PendingDomains.Clear();
        auto recorder = std::make_shared<RecordingCells>();
        state.PendingView.Set(recorder);
        registrar.SetReply(FakeReply::Text(c.Reply));
        // The worker says it began, then each attempt writes its number and its line.
        std::vector<Cell> expected = {{0, 3, "开始"}};
        for (size_t i = 0; i < c.Interfaces.size(); ++i) {
            const Interface& api = c.Interfaces[i];
            const std::string n = std::to_string(i);
            AddInterface("i" + n, api.Success, api.Failure);
            if (api.Verdict != nullptr) {
                expected.push_back({0, 2, n});
                expected.push_back({0, 3,
                                    "|a.com|*" + std::string(api.Verdict) + "*|第" + n +
                                        "次抢注|使用接口:i" + n + "|结果|" + c.Reply + "\r\n:|"});
            }
        }
        AddPending({"a.com"});
        RunToEnd(1);
        EXPECT_EQ(recorder->Cells(), expected) << c.What;
    }
    EXPECT_TRUE(messages.Texts().empty());
}

// Three starts in a row: no interface, no domain, then both present. The first two are each
// refused with a message and must not leave the engine marked as running, or the third would do
// nothing. The single request at the end belongs to the third.
TEST_F(BatchEngineTest, NothingToDoIsSaidAndTheNextStartWorks) {
    AddPending({"a.com"});
    RunToEnd(1);
    AddInterface("only", "OK", "");
    state.PendingDomains.Clear();
    RunToEnd(1);
    AddPending({"a.com"});
    registrar.SetReply(FakeReply::Text("OK"));
    RunToEnd(1);
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"没有接口", "域名"}));
    EXPECT_EQ(registrar.RequestCount(), 1u);
}

TEST_F(BatchEngineTest, PassesWalkEveryRowAndASucceededDomainIsNotTriedAgain) {
    registrar.SetScript([](const RecordedRequest& r, size_t) {
        return FakeReply::Text(r.Target.ends_with("=win.com") ? "OK" : "taken");
    });
    AddInterface("first", "OK", "taken");
    AddInterface("second", "OK", "taken");
    AddPending({"win.com", "lose.net"});
    // Launches far enough apart that each reply is in before the next launch.
    state.BatchInterval = 1000;
    RunToEnd(2);
    EXPECT_EQ(RequestsFor("win.com"), 1u);
    EXPECT_EQ(RequestsFor("lose.net"), 4u) << "two passes through both interfaces";
    // Keeps the last text written to row 0's status. Had the second pass launched a worker for
    // win.com, its "开始" would have replaced the success line.
    Cell lastOfRow0{};
    for (const auto& c : cells->Cells()) {
        if (c.Row == 0 && c.Column == kPendingColumnStatus) {
            lastOfRow0 = c;
        }
    }
    EXPECT_EQ(lastOfRow0.Text, "|win.com|*成功*|第0次抢注|使用接口:first|结果|OK\r\n:|");
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(BatchEngineTest, StopEndsTheControllerAtOnceWhileWorkersFinish) {
    // The interval of a minute keeps the controller waiting after a.com's launch, and the 300 ms
    // reply keeps the first attempt in flight, so the stop meets both.
    state.BatchInterval = 60000;
    registrar.SetReply(FakeReply::Text("busy").WithDelay(300ms));
    AddInterface("slow", "OK", "FAIL");
    AddInterface("slower", "OK", "FAIL");
    AddPending({"a.com", "b.com"});
    StartBatch(state, 5);
    ASSERT_TRUE(WaitUntil([&] { return registrar.RequestCount() == 1; }));
    const uint32_t generation = state.BatchGeneration;
    StartBatch(state, 5);
    EXPECT_EQ(state.BatchGeneration, generation) << "start while running does nothing";

    const auto stopAt = std::chrono::steady_clock::now();
    StopBatch(state);
    ASSERT_TRUE(WaitUntil([&] { return messages.Texts().size() == 1; }));
    // Under a second against an interval of 60 s shows that the stop wakes the waiting controller.
    // The worker is not cut off: it still goes from "slow" to "slower", which makes two requests.
    EXPECT_LT(std::chrono::steady_clock::now() - stopAt, 1s);
    EXPECT_EQ(messages.Texts()[0], "退出");
    ASSERT_TRUE(WaitForBatchThreads(state));
    EXPECT_EQ(state.BatchRunning, 0);
    EXPECT_EQ(registrar.RequestCount(), 2u) << "the running worker finished both interfaces";
    EXPECT_EQ(RequestsFor("b.com"), 0u) << "no new worker after the stop";
    EXPECT_EQ(cells->Cells().back(),
              (Cell{0, 3, "|a.com|*未知状态*|第1次抢注|使用接口:slower|结果|busy\r\n:|"}));
}

TEST_F(BatchEngineTest, PauseHoldsLaunchesAndTheWalkFollowsTheLiveList) {
    state.BatchInterval = 60000;
    ASSERT_TRUE(StartOnTakenDomains(1));
    PauseBatch(state);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(Starts(), 1u) << "no launch while paused";

    // Row 0 goes away during the pause: b.com moves to row 0, c.com to row 1.
    ASSERT_TRUE(state.PendingDomains.RemoveAt(0));
    ResumeBatch(state);
    ASSERT_TRUE(WaitUntil([&] { return Starts() == 2; })) << "launched at once on resume";
    StopBatch(state);
    ASSERT_TRUE(WaitUntil([&] { return state.BatchRunning == 0; }));
    ASSERT_TRUE(WaitForBatchThreads(state));
    EXPECT_EQ(RequestsFor("a.com"), 1u);
    EXPECT_EQ(RequestsFor("b.com"), 1u) << "the walk goes on with the next untried domain";
    EXPECT_EQ(RequestsFor("c.com"), 0u) << "the stop came before its turn";
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"退出"}));
}

// Rows above the walk deleted in the middle of a pass, some tried and some not: every domain
// still pending gets its request in that pass, none twice, and a deleted one gets none.
TEST_F(BatchEngineTest, RowsDeletedAboveTheWalkShiftNoUntriedDomainOutOfThePass) {
    registrar.SetReply(FakeReply::Text("taken"));
    AddInterface("one", "OK", "taken");
    AddPending({"d0.com", "d1.com", "d2.com", "d3.com", "d4.com", "d5.com", "d6.com", "d7.com"});
    state.BatchInterval = 300;
    StartBatch(state, 1);
    ASSERT_TRUE(WaitUntil([&] { return Starts() == 3; })); // d0 to d2 launched
    PauseBatch(state);
    // Three rows above the walk go: d0 and d1 (tried) and d2 (tried); then d4, still untried.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(state.PendingDomains.RemoveAt(0));
    }
    ASSERT_TRUE(state.PendingDomains.RemoveAt(1));
    ResumeBatch(state);
    ASSERT_TRUE(WaitUntil([&] { return state.BatchRunning == 0; }, 20s));
    ASSERT_TRUE(WaitForBatchThreads(state));
    for (const char* domain :
         {"d0.com", "d1.com", "d2.com", "d3.com", "d5.com", "d6.com", "d7.com"}) {
        EXPECT_EQ(RequestsFor(domain), 1u) << domain;
    }
    EXPECT_EQ(RequestsFor("d4.com"), 0u) << "deleted before its turn";
}

TEST_F(BatchEngineTest, EmptyingThePendingListEndsTheRunQuietly) {
    state.BatchInterval = 1000;
    ASSERT_TRUE(StartOnTakenDomains(1000));
    state.PendingDomains.Clear();
    ASSERT_TRUE(WaitUntil([&] { return state.BatchRunning == 0; }));
    ASSERT_TRUE(WaitForBatchThreads(state));
    EXPECT_EQ(Starts(), 1u);
    EXPECT_TRUE(messages.Texts().empty());

    StartBatch(state, 1);
    ASSERT_TRUE(WaitUntil([&] { return state.BatchRunning == 0; }));
    // The engine ends first and then says why: the message may come just after.
    ASSERT_TRUE(WaitUntil([&] { return !messages.Texts().empty(); }));
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"域名"}));
}

TEST_F(BatchEngineTest, StopDuringAPauseSaysExit) {
    state.BatchInterval = 60000;
    AddInterface("one", "OK", "taken");
    AddPending({"a.com", "b.com"});
    StartBatch(state, 1);
    ASSERT_TRUE(WaitUntil([&] { return Starts() == 1; }));
    PauseBatch(state);
    // Gives the controller time to settle into the pause, so that the stop has to get it out of
    // there. b.com is still to be launched, which is why "退出" is expected.
    std::this_thread::sleep_for(200ms);
    StopBatch(state);
    ASSERT_TRUE(WaitUntil([&] { return state.BatchRunning == 0 && !messages.Texts().empty(); }));
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"退出"}));
    EXPECT_EQ(Starts(), 1u);
}

// The body holds the success marker on purpose: with status 502 it must not count as a success.
// The verdict is 未知状态, and the reason stands where the reply would.
TEST_F(BatchEngineTest, FailedExchangesSayWhyInTheirCell) {
    registrar.SetReply(FakeReply::Text("OK").WithStatus(502));
    AddInterface("i0", "OK", "FAIL");
    AddPending({"a.com"});
    RunToEnd(1);
    EXPECT_EQ(cells->Cells().back(),
              (Cell{0, 3, "|a.com|*未知状态*|第0次抢注|使用接口:i0|结果|:|原因:HTTP 502|"}));
}

TEST_F(BatchEngineTest, VerdictsFollowTheirDomainThroughAnAddAndADelete) {
    registrar.SetScript([](const RecordedRequest& r, size_t) {
        // gone.com's reply waits until its row has gone, so its attempt is in flight then.
        return r.Target.ends_with("=gone.com")  ? FakeReply::Text("taken").UntilReleased()
               : r.Target.ends_with("=win.com") ? FakeReply::Text("OK")
                                                : FakeReply::Text("taken");
    });
    AddInterface("first", "OK", "taken");
    AddInterface("second", "OK", "taken");
    AddPending({"gone.com", "win.com"});
    LaunchSteps steps(state);
    StartBatch(state, 3);
    ASSERT_TRUE(registrar.WaitForRequests(1, 10s)); // gone.com's first attempt is in flight
    // gone.com leaves (win.com moves to row 0) and late.com comes in at row 1.
    ASSERT_TRUE(state.PendingDomains.RemoveAt(0));
    ASSERT_TRUE(state.PendingDomains.Append({.Domain = "late.com"}));
    registrar.ReleaseHeld();
    ASSERT_TRUE(steps.RunOneAtATime());
    ASSERT_TRUE(WaitForBatchThreads(state));

    EXPECT_EQ(RequestsFor("gone.com"), 1u) << "a removed domain's worker ends";
    EXPECT_EQ(RequestsFor("win.com"), 1u);
    const std::string success = "|win.com|*成功*|第0次抢注|使用接口:first|结果|OK\r\n:|";
    EXPECT_EQ(state.PendingDomains.Find("win.com")->Status, success)
        << "the success stays for the rest of the run";
    EXPECT_EQ(state.PendingDomains.Find("late.com")->Status,
              "|late.com|*失败*|第1次抢注|使用接口:second|结果|taken\r\n:|");
    for (const Cell& c : cells->Cells()) {
        EXPECT_EQ(c.Text.find("gone.com"), std::string::npos) << "a deleted row receives nothing";
        if (c.Text.find("win.com") != std::string::npos) {
            EXPECT_EQ(c.Row, 0) << c;
        }
        if (c.Text.find("late.com") != std::string::npos) {
            EXPECT_EQ(c.Row, 1) << c;
        }
    }
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(BatchEngineTest, TheLongestIntervalDoesNotWrapIntoABurst) {
    // INT32_MAX milliseconds is nearly 25 days. Adding to it in 32 bits would overflow, and a
    // negative wait would launch b.com and c.com at once. The fixture's stop ends the long wait.
    state.BatchInterval = INT32_MAX;
    registrar.SetReply(FakeReply::Text("taken"));
    AddInterface("one", "OK", "taken");
    AddPending({"a.com", "b.com", "c.com"});
    StartBatch(state, 1);
    ASSERT_TRUE(registrar.WaitForRequests(1, 10s));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(registrar.RequestCount(), 1u) << "the next launch waits the interval";
}
