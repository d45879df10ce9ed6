#include "core/interfaces/ConfigText.h"
#include "core/platform/CivilTime.h"
#include "core/text/Strings.h"
#include "support/CliRunner.h"
#include "support/FakeRegistrar.h"
#include "support/FakeSntpServer.h"
#include "support/ProgramDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ctime>
#include <filesystem>
#include <sstream>

using namespace regsniper;
using namespace regsniper::test;
using namespace std::chrono_literals;

namespace {

ApiInfo Api(const FakeRegistrar& registrar, const std::string& name) {
    return RegistrarInterface(registrar, name, "registered", "taken");
}

// Moves on by one character after each hit, so overlapping hits count: "aa" occurs twice in "aaa".
// The part must not be empty, as an empty one would match at every position.
size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(SnipeCommand, CatchesADomainAfterSomeAttempts) {
    FakeRegistrar registrar;
    // n starts at 0, so requests 0 and 1 fail and the third attempt catches the domain.
    registrar.SetScript([](const RecordedRequest&, size_t n) {
        return FakeReply::Text(n >= 2 ? "registered" : "taken");
    });
    ProgramDir dir({Api(registrar, "a"), Api(registrar, "b")});
    const auto result =
        RunCli({"snipe", "--domain", "catch.com", "--interface", "a", "--interval", "1000"});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "抢注成功\n任务1退出\n");
    EXPECT_EQ(registrar.RequestCount(), 3u);
    // Interface b is configured as well, but --interface a must keep every attempt on a.
    for (const auto& request : registrar.Requests()) {
        EXPECT_EQ(request.Target, "/a?d=catch.com");
    }
    // rfind with position 0 can only match at the very start, so nothing may be printed before the
    // first attempt's block.
    EXPECT_EQ(result.Out.rfind("——————————————————\r\n第1次抢注\r\n使用接口:a\r\n失败\r\n", 0), 0u);
    EXPECT_TRUE(Contains(result.Out, "第3次抢注\r\n使用接口:a\r\n成功\r\n结果\r\nregistered"));
    EXPECT_EQ(Occurrences(result.Out, "次抢注"), 3u);
}

TEST(SnipeCommand, ARegistrarThatKeepsAnsweringSuccessIsCaughtOnce) {
    FakeRegistrar registrar;
    // Slow replies: the second attempt is on its way when the first one succeeds.
    registrar.SetReply(FakeReply::Text("registered").WithDelay(1500ms));
    ProgramDir dir({Api(registrar, "a")});
    const auto result = RunCli({"snipe", "--domain", "catch.com", "--interval", "1000"});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "抢注成功\n任务1退出\n");
    EXPECT_EQ(registrar.RequestCount(), 2u) << "nothing launched after the success";
}

TEST(SnipeCommand, StopsAfterTheLastAllowedAttemptWithoutSuccess) {
    FakeRegistrar registrar;
    registrar.SetReply(FakeReply::Text("taken"));
    ProgramDir dir({Api(registrar, "a"), Api(registrar, "b")});
    // Without --interface the attempts take turns over both interfaces; the log lines below show b
    // for attempt 1 and a for attempt 2. Task 2 words its log differently from task 1, so the
    // count uses the part that follows the attempt number.
    const auto result = RunCli({"snipe", "--task", "2", "--domain", "miss.com", "--max-attempts",
                                "3", "--interval", "1000"});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Err, "任务2退出\n");
    EXPECT_EQ(registrar.RequestCount(), 3u);
    EXPECT_EQ(Occurrences(result.Out, "抢注\r\n使用接口:"), 3u) << "each answered attempt logged";
    EXPECT_TRUE(Contains(result.Out, "第2抢注\r\n使用接口:a\r\n失败\r\n结果taken"));
    EXPECT_TRUE(Contains(result.Out, "第1抢注\r\n使用接口:b"));
}

// Ctrl-C launches nothing more; the orders already sent may have bought the domain, so their
// replies are waited for and journaled before the command ends.
TEST(SnipeCommand, CtrlCStopsLaunchingAndWaitsForTheOrdersInFlight) {
    if (!InterruptsReachPrograms()) {
        GTEST_SKIP() << "no console here to carry Ctrl-C (Ctrl-Break) to the program";
    }
    FakeRegistrar registrar;
    registrar.SetReply(FakeReply::Text("busy").WithDelay(2s));
    ProgramDir dir({Api(registrar, "a")});
    const auto start = std::chrono::steady_clock::now();
    const auto result = RunCli({"snipe", "--domain", "held.com", "--interval", "1000"}, 20s,
                               [&](const ProgramResult&) { return registrar.RequestCount() >= 2; });
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_EQ(result.ExitCode, 130) << result.Err;
    EXPECT_FALSE(Contains(result.Err, "抢注成功"));
    EXPECT_EQ(registrar.RequestCount(), 2u) << "nothing launched after Ctrl-C";
    const auto orders = RunCli({"orders", "--state", "unknown"});
    EXPECT_EQ(std::count(orders.Out.begin(), orders.Out.end(), '\n'), 2) << orders.Out;
    EXPECT_TRUE(std::filesystem::exists(dir.File("system.xml")));
}

// The local wall clock `ahead` from now, as --at takes it: "MM-DD HH:MM:SS.mmm".
std::string MomentFromNow(std::chrono::milliseconds ahead) {
    const auto at = std::chrono::system_clock::now() + ahead;
    const std::time_t seconds = std::chrono::system_clock::to_time_t(at);
    const std::tm local = regsniper::LocalCalendar(seconds).value_or(std::tm{});
    char text[40];
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch() %
                                                                          std::chrono::seconds(1))
                        .count();
    const size_t length = std::strftime(text, sizeof text, "%m-%d %H:%M:%S", &local);
    std::snprintf(text + length, sizeof text - length, ".%03d", static_cast<int>(ms));
    return text;
}

TEST(SnipeCommand, AScheduledStartJustReachedStartsAtOnce) {
    FakeRegistrar registrar;
    registrar.SetReply(FakeReply::Text("registered"));
    ProgramDir dir({Api(registrar, "a")});
    const auto result = RunCli({"snipe", "--domain", "timed.com", "--at", MomentFromNow(-1s)});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    // The scheduled start starts both slots; the unused one has no domain. Its refusal is said
    // once both have started, so it may come before or after the catch.
    EXPECT_EQ(Occurrences(result.Err, "任务二未指定注册域名\n"), 1u) << result.Err;
    EXPECT_TRUE(Contains(result.Err, "抢注成功\n任务1退出\n")) << result.Err;
    EXPECT_EQ(result.Err.size(), std::string("任务二未指定注册域名\n抢注成功\n任务1退出\n").size());
}

TEST(SnipeCommand, AMomentLongPastIsRefusedAndNothingIsSent) {
    FakeRegistrar registrar;
    ProgramDir dir({Api(registrar, "a")});
    const auto result =
        RunCli({"snipe", "--domain", "timed.com", "--at", MomentFromNow(-std::chrono::hours(22))});
    EXPECT_EQ(result.ExitCode, 2) << result.Err;
    EXPECT_TRUE(Contains(result.Err, "已过去：现在是 ")) << result.Err;
    EXPECT_TRUE(Contains(result.Err, "（本地时间）")) << result.Err;
    EXPECT_EQ(registrar.RequestCount(), 0u);
}

TEST(SnipeCommand, AMomentToTheMillisecondFiresThereAndSaysWhatItIsArmedFor) {
    FakeRegistrar registrar;
    registrar.SetReply(FakeReply::Text("registered"));
    ProgramDir dir({Api(registrar, "a")});
    std::string moment = MomentFromNow(1200ms);
    if (moment.ends_with(".000")) {
        moment.resize(moment.size() - 4); // the form the armed line shows
    }
    const auto result = RunCli({"snipe", "--domain", "timed.com", "--at", moment, "--json"});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err.rfind("armed for " + moment + ", lead 0 ms\n", 0), 0u) << result.Err;
    bool launched = false;
    std::istringstream out(result.Out);
    for (std::string line; std::getline(out, line);) {
        const auto event = nlohmann::json::parse(line);
        if (event["event"] == "attempt_launched") {
            launched = true;
            // The launch never comes before the moment; how soon after is the benchmark's.
            EXPECT_GE(event["since_moment_ms"].get<double>(), 0.0) << line;
        }
    }
    EXPECT_TRUE(launched) << result.Out;
    EXPECT_EQ(registrar.RequestCount(), 1u);
}

// With --json the log is not printed; the scheduled start's clock check still reaches the
// output, as a note line of its own between the events.
TEST(SnipeCommand, JsonKeepsTheNotesOfTheScheduledStart) {
    FakeRegistrar registrar;
    registrar.SetReply(FakeReply::Text("registered"));
    FakeSntpServer clock(250ms);
    ProgramDir dir({Api(registrar, "a")});
    const auto result =
        RunCli({"--set", "ntp_server=" + clock.Address(), "--set", "prepare_seconds=3", "snipe",
                "--domain", "timed.com", "--at", MomentFromNow(3500ms), "--json"});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    std::vector<nlohmann::json> notes;
    std::istringstream out(result.Out);
    for (std::string line; std::getline(out, line);) {
        const auto event = nlohmann::json::parse(line);
        if (event["event"] == "note") {
            notes.push_back(event);
        }
    }
    ASSERT_FALSE(notes.empty()) << result.Out;
    const auto checked = std::find_if(notes.begin(), notes.end(), [](const nlohmann::json& n) {
        return n["text"].get<std::string>().starts_with("时钟偏差 ");
    });
    ASSERT_NE(checked, notes.end()) << result.Out;
    EXPECT_EQ((*checked)["task"], 1);
    EXPECT_GT((*checked)["wall_ms"].get<int64_t>(), 0);
}

TEST(SnipeCommand, RejectsWhatTheTaskCannotUse) {
    FakeRegistrar registrar;
    ProgramDir dir({Api(registrar, "a")});
    struct Case {
        std::vector<std::string> Args;
        int ExitCode;
        std::string Says = {}; // part of the usage error
    };
    const std::string inAnHour = MomentFromNow(1h);
    const std::vector<Case> cases = {
        {{"snipe"}, 2},
        // Moments that can never fire and leads out of range.
        {{"snipe", "--domain", "x.com", "--at", "05-20 10:60"},
         2,
         "--at: 分钟 60 不存在：分钟为 00-59"},
        {{"snipe", "--domain", "x.com", "--at", "05-20 25:61"},
         2,
         "--at: 小时 25 不存在：小时为 00-23"},
        {{"snipe", "--domain", "x.com", "--at", "05-20 10:30:60"},
         2,
         "--at: 秒 60 不存在：秒为 00-59"},
        {{"snipe", "--domain", "x.com", "--at", "04-31 10:00"},
         2,
         "--at: 04-31 不存在：该月没有 31 日"},
        {{"snipe", "--domain", "x.com", "--at", MomentFromNow(std::chrono::hours(24 * 8))},
         2,
         "--at: 定时超过 7 天："},
        {{"snipe", "--domain", "x.com", "--at", "05-20 10:30.5"},
         2,
         "格式应为 MM-DD HH:MM[:SS[.mmm]]"},
        {{"snipe", "--domain", "x.com", "--at", inAnHour, "--lead", "5001"},
         2,
         "--lead: 提前(毫秒)应为 0-5000 的整数：\"5001\""},
        {{"snipe", "--domain", "x.com", "--at", inAnHour, "--lead", "-5"},
         2,
         "提前(毫秒)应为 0-5000"},
        {{"snipe", "--domain", "x.com", "--lead", "30"}, 2, "--lead goes with --at"},
        {{"snipe", "--domain", "x.com", "--interval", "999"}, 2},
        {{"snipe", "--domain", "x.com", "--task", "3"}, 2},
        {{"snipe", "--domain", "x.com", "--at", "tomorrow"}, 2},
        {{"snipe", "--domain", "x.com", "--max-attempts", "0"}, 2},
        {{"snipe", "--domain", "x.com", "--interface", "nope"}, 2},
        {{"snipe", "--domain", "x.com", "--interval", "86400001"}, 2},
        {{"snipe", "--domain", "x.com&years=10"}, 2},
        {{"snipe", "--domain", " x.com"}, 2},
        {{"snipe", "--domain", "$EMAIL$"}, 2},
    };
    for (const auto& c : cases) {
        const auto result = RunCli(c.Args);
        EXPECT_EQ(result.ExitCode, c.ExitCode) << c.Args.back();
        EXPECT_TRUE(Contains(result.Err, c.Says)) << result.Err;
        EXPECT_EQ(registrar.RequestCount(), 0u) << c.Args.back();
    }
    dir.Write("system.xml", WriteConfigText({}, 0));
    const auto refused = RunCli({"snipe", "--domain", "x.com"});
    EXPECT_EQ(refused.ExitCode, 1);
    EXPECT_EQ(refused.Err, "任务一没有启用的接口\n");
    EXPECT_EQ(registrar.RequestCount(), 0u);
}

} // namespace
