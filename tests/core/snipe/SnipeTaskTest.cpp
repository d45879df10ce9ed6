#include "core/snipe/SnipeTask.h"
#include "SnipeFixture.h"
#include "core/text/Strings.h"
#include "support/FakeRegistrar.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

using namespace regsniper;
using namespace regsniper::test;
using namespace std::chrono_literals;

namespace {

TEST(StepInterval, FollowsTheSpeedControl) {
    TestWorkDir dir;
    CMainApp app;
    EXPECT_EQ(StepInterval(1, 0), "10/分钟");
    EXPECT_EQ(StepInterval(1, 1), "8/分钟");
    EXPECT_EQ(app.State.Task1Interval, 7000);
    std::string label;
    for (int i = 0; i < 6; ++i) {
        label = StepInterval(1, -1);
    }
    EXPECT_EQ(label, "60/分钟");
    EXPECT_EQ(StepInterval(1, -1), "60/分钟");
    EXPECT_EQ(app.State.Task1Interval, 1000);
    EXPECT_EQ(StepInterval(1, 5), "60/分钟") << "other steps change nothing";
    EXPECT_EQ(app.State.Task1Interval, 1000);

    app.State.Task2Interval = INT_MAX - 500;
    EXPECT_EQ(StepInterval(2, 1), "60/分钟") << "an overflowing sum becomes the floor";
    EXPECT_EQ(app.State.Task2Interval, 1000);
    EXPECT_EQ(app.State.Task1Interval, 1000) << "each task has its own pace";
}

class SnipeTaskTest : public SnipeFixture {
protected:
    SnipeTaskTest() { registrar_.SetReply(FakeReply::Text("busy")); }

    ApiInfo Api(const std::string& name, const std::string& successValue = "OK") {
        ApiInfo api;
        api.InterFaceName = name;
        api.CommonUrl = registrar_.Url("/" + name + "?d=$DOMAIN$");
        api.SuccessValue = successValue;
        api.FailureValue = "busy";
        return api;
    }
    std::vector<std::string> Targets() const {
        std::vector<std::string> targets;
        for (const auto& request : registrar_.Requests()) {
            targets.push_back(request.Target);
        }
        return targets;
    }
    bool WaitForRequests(size_t count) {
        return WaitUntil([&] { return registrar_.RequestCount() >= count; }, 10s);
    }
    bool WaitForMessage(const std::string& text) {
        return WaitUntil(
            [&] {
                const auto all = Messages();
                return std::find(all.begin(), all.end(), text) != all.end();
            },
            10s);
    }
    std::string Log(int task) {
        std::lock_guard lock(State().TasksLock);
        return std::string(State().Task(task).Log);
    }
    // Waits until every thread of the engine has ended (no request left in
    // flight).
    bool WaitForQuiet() {
        return WaitUntil([] { return Threads().Live() == 0; }, 10s);
    }

    FakeRegistrar registrar_;
};

TEST_F(SnipeTaskTest, RefusesToStartWithoutDomainOrEnabledInterface) {
    ApiInfo disabled = Api("a");
    disabled.Enabled = false;
    struct Case {
        int Task;
        std::string Domain;
        ApiList Interfaces;
        std::string Message;
    };
    const std::vector<Case> cases = {
        {1, "", {Api("a")}, "任务一未指定注册域名"},
        {2, "", {Api("a")}, "任务二未指定注册域名"},
        {1, "x.com", {}, "任务一没有启用的接口"},
        {2, "x.com", {disabled, disabled}, "任务二没有启用的接口"},
    };
    for (const auto& c : cases) {
        auto labels = WatchTask(c.Task);
        GiveTask(c.Task, c.Domain, c.Interfaces, 0);
        StartStopTask(c.Task);
        EXPECT_EQ(Messages().back(), c.Message);
        EXPECT_EQ(State().Task(c.Task).Running, 0);
        EXPECT_TRUE(labels.StartStop->Texts().empty());
        EXPECT_EQ(Threads().Live(), 0);
    }
    EXPECT_EQ(Messages().size(), cases.size());
}

TEST_F(SnipeTaskTest, OneInterfaceCountsCyclesUntilStopped) {
    auto labels = WatchTask(1);
    GiveTask(1, "one.com", {Api("a")}, 0);
    StartStopTask(1);
    EXPECT_EQ(labels.StartStop->Texts(), std::vector<std::string>{"停止"});
    ASSERT_TRUE(WaitForRequests(3));
    StartStopTask(1);
    EXPECT_EQ(labels.StartStop->Last(), "开始") << "at once, before the controller ends";
    ASSERT_TRUE(WaitForMessage("任务1退出"));
    ASSERT_TRUE(WaitForQuiet());
    const size_t attempts = registrar_.RequestCount();
    EXPECT_GE(attempts, 3u);
    std::vector<std::string> counts;
    for (size_t i = 1; i <= attempts; ++i) {
        counts.push_back(std::to_string(i));
    }
    EXPECT_EQ(labels.Count->Texts(), counts);
    const std::string log = Log(1);
    for (size_t i = 1; i <= attempts; ++i) {
        EXPECT_TRUE(Contains(log, "第" + std::to_string(i) + "次抢注\r\n使用接口:a\r\n失败\r\n"));
    }
    EXPECT_EQ(Targets().front(), "/a?d=one.com");
    EXPECT_EQ(Messages(), std::vector<std::string>{"任务1退出"});
    EXPECT_EQ(labels.StartStop->Texts(), (std::vector<std::string>{"停止", "开始", "开始"}));
}

TEST_F(SnipeTaskTest, LaunchesKeepTheirPaceAndFollowAChangedInterval) {
    GiveTask(2, "two.com", {Api("a")}, 0);
    StartStopTask(2);
    ASSERT_TRUE(WaitForRequests(3));
    State().Task2Interval = 300;
    ASSERT_TRUE(WaitForRequests(6));
    StartStopTask(2);
    ASSERT_TRUE(WaitForQuiet());
    const auto requests = registrar_.Requests();
    for (size_t i = 1; i < requests.size(); ++i) {
        EXPECT_GE(requests[i].Arrival - requests[i - 1].Arrival, 80ms) << "attempt " << i;
    }
    // The launch after the change waited the new interval plus the gap.
    EXPECT_GE(requests[5].Arrival - requests[4].Arrival, 350ms);
    EXPECT_TRUE(Contains(Log(2), "第1抢注\r\n使用接口:a\r\n失败\r\n结果busy"));
}

TEST_F(SnipeTaskTest, ThreeInterfacesShareTheCycleNumber) {
    auto labels = WatchTask(1);
    GiveTask(1, "three.com", {Api("a"), Api("b"), Api("c")}, 0);
    StartStopTask(1);
    ASSERT_TRUE(WaitForRequests(6));
    StartStopTask(1);
    ASSERT_TRUE(WaitForQuiet());
    const auto targets = Targets();
    ASSERT_GE(targets.size(), 6u);
    const std::vector<std::string> firstTwoCycles(targets.begin(), targets.begin() + 6);
    EXPECT_EQ(firstTwoCycles,
              (std::vector<std::string>{"/a?d=three.com", "/b?d=three.com", "/c?d=three.com",
                                        "/a?d=three.com", "/b?d=three.com", "/c?d=three.com"}));
    const std::string log = Log(1);
    for (const char* name : {"a", "b", "c"}) {
        EXPECT_TRUE(Contains(log, std::string("第1次抢注\r\n使用接口:") + name)) << name;
        EXPECT_TRUE(Contains(log, std::string("第2次抢注\r\n使用接口:") + name)) << name;
    }
    const auto counts = labels.Count->Texts();
    ASSERT_GE(counts.size(), 6u);
    EXPECT_EQ(counts[5], "6") << "the label counts attempts launched in this run";
}

TEST_F(SnipeTaskTest, ASuccessEndsTheTaskAndTheCaptionShowsIt) {
    auto labels = WatchTask(1);
    registrar_.SetScript([](const RecordedRequest&, size_t n) {
        return FakeReply::Text(n == 2 ? "result OK" : "busy");
    });
    GiveTask(1, "win.com", {Api("a")}, 0);
    StartStopTask(1);
    ASSERT_TRUE(WaitForMessage("任务1退出"));
    ASSERT_TRUE(WaitForQuiet());
    EXPECT_EQ(Messages(), (std::vector<std::string>{"抢注成功", "任务1退出"}));
    EXPECT_EQ(registrar_.RequestCount(), 3u) << "no attempt after the success";
    EXPECT_EQ(State().Task1Running, 0);
    EXPECT_EQ(labels.StartStop->Last(), "开始");
    const std::string log = Log(1);
    EXPECT_TRUE(Contains(log, "第2次抢注\r\n使用接口:a\r\n失败\r\n"));
    EXPECT_TRUE(Contains(log, "第3次抢注\r\n使用接口:a\r\n成功\r\n结果\r\nresult OK"));

    StartStopTask(1); // idle again: the button starts it
    EXPECT_EQ(State().Task1Running, 1);
    EXPECT_EQ(labels.StartStop->Last(), "停止");
}

TEST_F(SnipeTaskTest, AnEmptySuccessTextMakesTheFirstReplyASuccess) {
    GiveTask(2, "any.com", {Api("a", "")}, 0);
    StartStopTask(2);
    ASSERT_TRUE(WaitForMessage("任务2退出"));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"抢注成功", "任务2退出"}));
    EXPECT_EQ(registrar_.RequestCount(), 1u);
}

TEST_F(SnipeTaskTest, ALateSuccessIsShownButDoesNotStopTheNextRun) {
    registrar_.SetScript([](const RecordedRequest&, size_t n) {
        return n == 0 ? FakeReply::Text("OK").WithDelay(500ms) : FakeReply::Text("busy");
    });
    auto labels = WatchTask(1);
    GiveTask(1, "late.com", {Api("a")}, 0);
    StartStopTask(1);
    ASSERT_TRUE(WaitForRequests(1));
    StartStopTask(1); // stop while the first reply is held
    StartStopTask(1); // and start a new run at once
    ASSERT_TRUE(WaitForMessage("抢注成功"));
    EXPECT_EQ(State().Task1Running, 1) << "the new run goes on";
    EXPECT_EQ(State().Task1RunId, 2);
    EXPECT_EQ(labels.StartStop->Last(), "停止");
    EXPECT_TRUE(Contains(Log(1), "第1次抢注\r\n使用接口:a\r\n成功\r\n"));
    const auto messages = Messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "任务1退出"), 1)
        << "the replaced controller ended, and only it";

    // One controller paces the new run: no two launches closer than the gap.
    const size_t before = registrar_.RequestCount();
    ASSERT_TRUE(WaitForRequests(before + 4));
    const auto requests = registrar_.Requests();
    for (size_t i = before + 1; i < requests.size(); ++i) {
        EXPECT_GE(requests[i].Arrival - requests[i - 1].Arrival, 80ms) << "attempt " << i;
    }
}

TEST_F(SnipeTaskTest, ARunningTaskFollowsItsRecordsButKeepsItsPositions) {
    GiveTask(1, "first.com", {Api("a"), Api("b"), Api("c")}, 0);
    StartStopTask(1);
    ASSERT_TRUE(WaitForRequests(1));
    {
        std::lock_guard lock(State().InterfacesLock);
        State().Task1Interfaces[1].Enabled = false; // still used: the positions were collected
        State().Task1Interfaces.pop_back();         // a reload that shrank: "c" is gone
    }
    {
        std::lock_guard lock(State().TasksLock);
        State().Task1Domain.Domain = "second.com";
    }
    // Cycle 2 launches a, b and the vanished position 2; the next a closes the
    // sample.
    ASSERT_TRUE(WaitUntil(
        [&] {
            const auto targets = Targets();
            return std::count(targets.begin(), targets.end(), "/a?d=second.com") >= 2;
        },
        10s));
    StartStopTask(1);
    ASSERT_TRUE(WaitForQuiet());
    const auto targets = Targets();
    EXPECT_NE(std::find(targets.begin(), targets.end(), "/b?d=second.com"), targets.end());
    EXPECT_EQ(std::count_if(targets.begin(), targets.end(),
                            [](const std::string& t) { return t.rfind("/c", 0) == 0; }),
              std::count(targets.begin(), targets.end(), "/c?d=first.com"));
    EXPECT_FALSE(Contains(Log(1), "第2次抢注\r\n使用接口:c")) << "nothing for a vanished position";
}

TEST_F(SnipeTaskTest, TheLogKeepsItsNewestWholeEntries) {
    State().Snipe.LogLimit = 2000;
    registrar_.SetReply(FakeReply::Text(std::string(300, 'x')));
    GiveTask(1, "big.com", {Api("a")}, 0);
    StartStopTask(1);
    ASSERT_TRUE(WaitForRequests(12));
    StartStopTask(1);
    ASSERT_TRUE(WaitForQuiet());
    const std::string log = Log(1);
    EXPECT_LE(log.size(), 2000u);
    EXPECT_EQ(log.rfind("——————————————————\r\n第", 0), 0u) << "begins with a whole entry";
    const std::string last = "第" + std::to_string(registrar_.RequestCount()) + "次抢注";
    EXPECT_TRUE(Contains(log, last));
}

TEST_F(SnipeTaskTest, ExitIsPromptWithAttemptsInFlight) {
    registrar_.SetReply(FakeReply::Text("OK").WithDelay(30s));
    GiveTask(1, "slow.com", {Api("a")}, 0);
    GiveTask(2, "slow.com", {Api("b")}, 0);
    StartStopTask(1);
    StartStopTask(2);
    ASSERT_TRUE(WaitForRequests(8));
    const auto start = std::chrono::steady_clock::now();
    EndProgram();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_EQ(Threads().Live(), 0);
    EXPECT_TRUE(std::filesystem::exists(dir_.File("system.xml")));
}

} // namespace
