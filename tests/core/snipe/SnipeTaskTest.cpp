#include "core/snipe/SnipeTask.h"
#include "SnipeFixture.h"
#include "core/snipe/TaskInterfaces.h"
#include "core/text/Strings.h"
#include "support/FakeRegistrar.h"
#include "support/ProgramDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

using namespace regsniper;
using namespace regsniper::test;
using namespace std::chrono_literals;

namespace {

TEST(StepInterval, FollowsTheSpeedControl) {
    AppState state; // a bare state: no working directory or program object is needed
    EXPECT_EQ(StepInterval(state, 1, 0), "10/分钟");
    EXPECT_EQ(StepInterval(state, 1, 1), "8/分钟");
    EXPECT_EQ(state.Task1Interval, 7000);
    std::string label;
    for (int i = 0; i < 6; ++i) {
        label = StepInterval(state, 1, -1);
    }
    EXPECT_EQ(label, "60/分钟");
    EXPECT_EQ(StepInterval(state, 1, -1), "60/分钟");
    EXPECT_EQ(state.Task1Interval, 1000);
    EXPECT_EQ(StepInterval(state, 1, 5), "60/分钟") << "other steps change nothing";
    EXPECT_EQ(state.Task1Interval, 1000);

    state.Task2Interval = INT_MAX - 500;
    EXPECT_EQ(StepInterval(state, 2, 1), "60/分钟") << "an overflowing sum becomes the floor";
    EXPECT_EQ(state.Task2Interval, 1000);
    EXPECT_EQ(state.Task1Interval, 1000) << "each task has its own pace";
}

class SnipeTaskTest : public SnipeFixture {
protected:
    SnipeTaskTest() { registrar_.SetReply(FakeReply::Text("busy")); }

    ApiInfo Api(const std::string& name, const std::string& successValue = "OK") {
        return RegistrarInterface(registrar_, name, successValue, "busy");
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
        StartStopTask(State(), c.Task);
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
    StartStopTask(State(), 1);
    EXPECT_EQ(labels.StartStop->Texts(), std::vector<std::string>{"停止"});
    ASSERT_TRUE(WaitForRequests(3));
    StartStopTask(State(), 1);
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
    EXPECT_EQ(labels.StartStop->Texts(), (std::vector<std::string>{"停止", "开始"}));
}

TEST_F(SnipeTaskTest, LaunchesKeepTheirPaceAndFollowAChangedInterval) {
    auto labels = WatchTask(2);
    GiveTask(2, "two.com", {Api("a")}, 0);
    StartStopTask(State(), 2);
    ASSERT_TRUE(WaitUntil([&] { return labels.Count->Size() >= 3; }, 10s));
    State().Task2Interval = 300;
    ASSERT_TRUE(WaitUntil([&] { return labels.Count->Size() >= 6; }, 10s));
    StartStopTask(State(), 2);
    ASSERT_TRUE(WaitForQuiet());
    // Launches follow an absolute schedule: a late launch is followed by a shorter gap, but
    // a span of launches is never shorter than its steps.
    const auto launches = labels.Count->Times();
    EXPECT_GE(launches[3] - launches[0], 3 * 80ms);
    // The launch after the change waited the new interval plus the gap.
    EXPECT_GE(launches[4] - launches[3], 350ms);
    EXPECT_TRUE(Contains(Log(2), "第1抢注\r\n使用接口:a\r\n失败\r\n结果busy"));
}

TEST_F(SnipeTaskTest, ThreeInterfacesShareTheCycleNumber) {
    auto labels = WatchTask(1);
    GiveTask(1, "three.com", {Api("a"), Api("b"), Api("c")}, 0);
    StartStopTask(State(), 1);
    ASSERT_TRUE(WaitUntil([&] { return labels.Count->Size() >= 6; }, 10s));
    StartStopTask(State(), 1);
    ASSERT_TRUE(WaitForQuiet());
    // Replies may come back in any order: each of the first two cycles has exactly one entry
    // per interface, carrying the cycle's number.
    const std::string log = Log(1);
    for (const char* name : {"a", "b", "c"}) {
        for (const char* cycle : {"第1次抢注", "第2次抢注"}) {
            const std::string entry = std::string(cycle) + "\r\n使用接口:" + name + "\r\n";
            EXPECT_EQ(log.find(entry), log.rfind(entry)) << entry;
            EXPECT_NE(log.find(entry), std::string::npos) << entry;
        }
    }
    const auto counts = labels.Count->Texts();
    ASSERT_GE(counts.size(), 6u);
    EXPECT_EQ(counts[5], "6") << "the label counts attempts launched in this run";
    const auto targets = Targets();
    for (const char* name : {"a", "b", "c"}) {
        EXPECT_GE(
            std::count(targets.begin(), targets.end(), "/" + std::string(name) + "?d=three.com"), 2)
            << name;
    }
}

TEST_F(SnipeTaskTest, ASuccessEndsTheTaskAndTheCaptionShowsIt) {
    auto labels = WatchTask(1);
    registrar_.SetScript([](const RecordedRequest&, size_t n) {
        return FakeReply::Text(n == 1 ? "result OK" : "busy");
    });
    GiveTask(1, "win.com", {Api("a")}, 1000); // every reply is in before the next launch
    StartStopTask(State(), 1);
    ASSERT_TRUE(WaitForMessage("任务1退出"));
    ASSERT_TRUE(WaitForQuiet());
    EXPECT_EQ(Messages(), (std::vector<std::string>{"抢注成功", "任务1退出"}));
    EXPECT_EQ(Catches(), (std::vector<std::pair<int, std::string>>{{1, "win.com"}}))
        << "the desktop names the task and the domain";
    EXPECT_EQ(labels.Count->Size(), 2u) << "no launch after the success";
    EXPECT_EQ(State().Task1Running, 0);
    EXPECT_EQ(labels.StartStop->Last(), "开始");
    const std::string log = Log(1);
    EXPECT_TRUE(Contains(log, "第1次抢注\r\n使用接口:a\r\n失败\r\n"));
    EXPECT_TRUE(Contains(log, "第2次抢注\r\n使用接口:a\r\n成功\r\n结果\r\nresult OK"));

    // Idle again, but the journal has the domain's success: it is never ordered twice.
    StartStopTask(State(), 1);
    EXPECT_EQ(State().Task1Running, 0);
    ASSERT_TRUE(WaitForMessage("win.com已注册成功，不再下单"));
    GiveTask(1, "next.com", {Api("a")}, 1000);
    StartStopTask(State(), 1); // another domain starts as always
    EXPECT_EQ(State().Task1Running, 1);
    EXPECT_EQ(labels.StartStop->Last(), "停止");
}

TEST_F(SnipeTaskTest, ASuccessStopsLaunchesAtOnceWhileItsBoxIsOpen) {
    // Every reply is a success, and comes in after the next launch: one attempt is still in
    // flight when the first success ends the run. Each message holds its caller for a second.
    registrar_.SetReply(FakeReply::Text("OK").WithDelay(150ms));
    auto labels = WatchTask(1);
    GiveTask(1, "win.com", {Api("a")}, 0); // a launch every 100 ms
    StartStopTask(State(), 1);
    ASSERT_TRUE(WaitForMessage("抢注成功"));
    EXPECT_EQ(State().Task1Running, 0) << "ended before the box was shown";
    EXPECT_EQ(labels.StartStop->Last(), "开始");
    // How many launches came before the success depends on the machine's speed; what matters is
    // that none follows while the box is open (a launch already past its check may still go).
    const size_t launchedBeforeTheBox = labels.Count->Size();
    std::this_thread::sleep_for(600ms); // the box is still open
    ASSERT_TRUE(WaitForMessage("任务1退出"));
    ASSERT_TRUE(WaitForQuiet());
    EXPECT_LE(labels.Count->Size(), launchedBeforeTheBox + 1) << "no launch after the success";
    EXPECT_EQ(labels.Count->Size(), registrar_.RequestCount());
    EXPECT_EQ(Messages(), (std::vector<std::string>{"抢注成功", "任务1退出"}))
        << "once per run, however many attempts in flight succeed";
    const std::string log = Log(1);
    for (size_t i = 1; i <= registrar_.RequestCount(); ++i) {
        EXPECT_TRUE(Contains(log, "第" + std::to_string(i) + "次抢注\r\n使用接口:a\r\n成功"))
            << "an attempt in flight is still logged";
    }
}

TEST_F(SnipeTaskTest, AnEmptySuccessTextNeverSucceeds) {
    registrar_.SetReply(FakeReply::Text("anything"));
    GiveTask(2, "any.com", {Api("a", "")}, 0);
    StartStopTask(State(), 2);
    ASSERT_TRUE(WaitForRequests(3));
    StartStopTask(State(), 2);
    ASSERT_TRUE(WaitForMessage("任务2退出"));
    ASSERT_TRUE(WaitForQuiet());
    EXPECT_EQ(Messages(), std::vector<std::string>{"任务2退出"});
    EXPECT_FALSE(Contains(Log(2), "成功"));
}

TEST_F(SnipeTaskTest, AFailedAttemptLogsWhy) {
    registrar_.SetReply(FakeReply::Text("OK").WithStatus(503));
    GiveTask(1, "why.com", {Api("a", "")}, 1000);
    StartStopTask(State(), 1);
    ASSERT_TRUE(WaitUntil([&] { return Contains(Log(1), "原因"); }, 10s));
    StartStopTask(State(), 1);
    ASSERT_TRUE(WaitForQuiet());
    EXPECT_TRUE(Contains(Log(1), "次抢注\r\n使用接口:a\r\n失败\r\n结果\r\n:\r\n原因:HTTP 503\r\n"));
}

TEST_F(SnipeTaskTest, SubmitTrimsTheBoxAndRefusesWhatIsNotADomain) {
    struct Case {
        const char* Box;
        const char* Domain; // the task's domain afterwards
        bool Taken;
    };
    const Case cases[] = {
        {"  abc.com\r\n", "abc.com", true},
        {"x.com&years=10", "abc.com", false},
        {"$EMAIL$", "abc.com", false},
        {"中文.com", "中文.com", true},
        {" \t", "", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SubmitTaskDomain(State(), 1, c.Box), c.Taken) << c.Box;
        EXPECT_EQ(TaskDomainCopy(State(), 1).Domain, c.Domain) << c.Box;
    }
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"域名x.com&years=10格式不正确", "域名$EMAIL$格式不正确"}));
}

TEST_F(SnipeTaskTest, ALateSuccessIsShownButDoesNotStopTheNextRun) {
    // Only the first domain is caught, and its replies come once the new run has started.
    registrar_.SetScript([](const RecordedRequest& request, size_t) {
        return Contains(request.Target, "late.com") ? FakeReply::Text("OK").UntilReleased()
                                                    : FakeReply::Text("busy");
    });
    auto labels = WatchTask(1);
    GiveTask(1, "late.com", {Api("a")}, 0);
    StartStopTask(State(), 1);
    ASSERT_TRUE(WaitForRequests(1)); // the attempt has read its domain
    StartStopTask(State(), 1);       // stop while the reply is held
    {
        std::lock_guard lock(State().TasksLock);
        State().Task1Domain.Domain = "next.com";
    }
    StartStopTask(State(), 1); // and start a new run for another domain at once
    registrar_.ReleaseHeld();
    ASSERT_TRUE(WaitForMessage("抢注成功"));
    EXPECT_EQ(State().Task1Running, 1) << "the new run goes on";
    EXPECT_EQ(State().Task1RunId, 2);
    EXPECT_EQ(labels.StartStop->Last(), "停止");
    EXPECT_TRUE(Contains(Log(1), "次抢注\r\n使用接口:a\r\n成功\r\n结果\r\nOK"));
    ASSERT_TRUE(WaitForMessage("任务1退出")); // said beside the success, in either order
    const auto messages = Messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "任务1退出"), 1)
        << "the replaced controller ended, and only it";

    // One controller paces the new run: four launches span at least three steps.
    const size_t before = labels.Count->Size();
    ASSERT_TRUE(WaitUntil([&] { return labels.Count->Size() >= before + 4; }, 10s));
    const auto launches = labels.Count->Times();
    EXPECT_GE(launches[before + 3] - launches[before], 3 * 80ms);
}

TEST_F(SnipeTaskTest, ARunningTaskFollowsItsRecordsButKeepsItsPositions) {
    auto labels = WatchTask(1);
    GiveTask(1, "first.com", {Api("a"), Api("b"), Api("c")}, 0);
    StartStopTask(State(), 1);
    ASSERT_TRUE(WaitUntil([&] { return labels.Count->Size() >= 1; }, 10s));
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
    StartStopTask(State(), 1);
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
    StartStopTask(State(), 1);
    ASSERT_TRUE(WaitForRequests(12));
    StartStopTask(State(), 1);
    ASSERT_TRUE(WaitForQuiet());
    const std::string log = Log(1);
    EXPECT_LE(log.size(), 2000u);
    EXPECT_EQ(log.rfind("——————————————————\r\n第", 0), 0u) << "begins with a whole entry";
    const std::string last = "第" + std::to_string(registrar_.RequestCount()) + "次抢注";
    EXPECT_TRUE(Contains(log, last));
}

// The program's own exit, on a program of its own: it stops the attempts in flight promptly,
// then saves system.xml.
TEST_F(SnipeTaskTest, ExitIsPromptWithAttemptsInFlight) {
    TestProgram program;
    std::filesystem::remove(program.Dir.File("system.xml"));
    AppState& state = program.State();
    registrar_.SetReply(FakeReply::Text("OK").WithDelay(30s));
    test::GiveTask(state, 1, "slow.com", {Api("a")}, 0);
    test::GiveTask(state, 2, "slow.com", {Api("b")}, 0);
    StartStopTask(state, 1);
    StartStopTask(state, 2);
    ASSERT_TRUE(WaitForRequests(8));
    const auto start = std::chrono::steady_clock::now();
    program.End();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_EQ(Threads().Live(), 0);
    EXPECT_TRUE(std::filesystem::exists(program.Dir.File("system.xml")));
}

// Rules that stall or crash a backtracking matcher on 16 KiB replies, and a pointer rule on a
// reply nested 100,000 levels: every attempt is judged and logged (the deep one with why it was
// no match), and the exit stays prompt.
TEST_F(SnipeTaskTest, HostileRulesAndRepliesNeitherCrashNorHoldTheExit) {
    TestProgram program;
    std::filesystem::remove(program.Dir.File("system.xml"));
    AppState& state = program.State();
    const std::string page(16 * 1024, 'a');
    const std::string deep =
        "{\"a\":" + std::string(100 * 1024, '[') + std::string(100 * 1024, ']') + "}";
    registrar_.SetScript([&](const RecordedRequest& request, size_t) {
        return FakeReply::Text(request.Target.rfind("/regex", 0) == 0 ? page : deep);
    });
    ApiInfo regex = Api("regex", "(a|a)*b");
    regex.FailureValue = ".*x";
    regex.Options.SuccessKind = RuleKind::Regex;
    regex.Options.FailureKind = RuleKind::Regex;
    regex.Options.Pending = {RuleKind::Regex, R"((.|\n)*"status":"ok")"};
    ApiInfo pointer = Api("pointer", "/a");
    pointer.Options.SuccessKind = RuleKind::JsonPointer;
    test::GiveTask(state, 1, "hostile.com", {regex}, 0);
    test::GiveTask(state, 2, "hostile.com", {pointer}, 0);
    const auto log = [&](int task) {
        std::lock_guard lock(state.TasksLock);
        return std::string(state.Task(task).Log);
    };
    StartStopTask(state, 1);
    StartStopTask(state, 2);
    ASSERT_TRUE(WaitUntil([&] {
        return Contains(log(1), "第3次抢注\r\n使用接口:regex\r\n失败\r\n") &&
               Contains(log(2), "第3抢注\r\n使用接口:pointer\r\n失败\r\n");
    }));
    EXPECT_TRUE(Contains(log(2), "原因:回复的 JSON 嵌套超过 512 层，不按 JSON 指针判断\r\n"));
    const auto start = std::chrono::steady_clock::now();
    program.End();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_EQ(Threads().Live(), 0);
}

} // namespace
