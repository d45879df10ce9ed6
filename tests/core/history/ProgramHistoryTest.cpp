// The program object keeps the history and sends the alerts of its engines' runs: old attempts
// are pruned at its start (never on a default standing in for an unreadable settings file), a run
// cut short by the exit still records how it ended, and a success reaches the desktop and every
// chat target.
#include "app/CMainApp.h"
#include "core/alerts/DesktopNotification.h"
#include "core/history/HistoryDb.h"
#include "core/history/HistoryQuery.h"
#include "core/interfaces/ConfigText.h"
#include "core/runtime/ThreadRegistry.h"
#include "core/settings/Settings.h"
#include "core/snipe/SnipeTask.h"
#include "support/ChatAlertSettings.h"
#include "support/FakeRegistrar.h"
#include "support/HistoryEvents.h"
#include "support/RecordedHistory.h"
#include "support/ScopedEnv.h"
#include "support/SettingsDb.h"
#include "support/TestWorkDir.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

using namespace regsniper;
using namespace regsniper::test;
using namespace std::chrono_literals;

namespace {

// The desktop alerts of a program without a session bus, as the fallback that the desktop
// program installs receives them.
class DesktopAlerts {
public:
    DesktopAlerts() {
        SetDesktopFallback([this](const std::string& title, const std::string& body) {
            std::lock_guard lock(mutex_);
            shown_.push_back(title + "|" + body);
        });
    }
    ~DesktopAlerts() { SetDesktopFallback({}); }
    std::vector<std::string> Shown() const {
        std::lock_guard lock(mutex_);
        return shown_;
    }

private:
    ScopedEnv bus_{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"};
    mutable std::mutex mutex_;
    std::vector<std::string> shown_;
};

constexpr int64_t kDay = 86400000;

std::vector<AttemptRecord> StoredAttempts() {
    HistoryOpenResult opened;
    auto db = HistoryDb::Open(kHistoryFileName, HistoryDb::Mode::ReadOnly, opened);
    EXPECT_NE(db, nullptr) << opened.Error;
    std::vector<AttemptRecord> rows;
    std::string error;
    if (db != nullptr) {
        EXPECT_TRUE(HistoryQuery(*db).Attempts({}, 100, std::nullopt, rows, error)) << error;
    }
    return rows;
}

std::optional<RunRecord> StoredRun(int64_t id) {
    HistoryOpenResult opened;
    auto db = HistoryDb::Open(kHistoryFileName, HistoryDb::Mode::ReadOnly, opened);
    std::optional<RunRecord> run;
    std::string error;
    EXPECT_TRUE(db != nullptr && HistoryQuery(*db).Run(id, run, error)) << opened.Error << error;
    return run;
}

// A program in a fresh working directory whose snipe task 1 goes for `domain` through one
// interface of `registrar`.
struct ProgramHistory : testing::Test {
    TestWorkDir Dir;
    FakeRegistrar Registrar;
    ScopedMessageRecorder Messages; // the engines are not under test here: no box holds them
    std::unique_ptr<CMainApp> App;

    void StartProgram() {
        Dir.Write("system.xml", WriteConfigText({}, 0));
        App = std::make_unique<CMainApp>();
        App->OpenJournal();
    }

    void Snipe(const std::string& domain) {
        ApiInfo api;
        api.InterFaceName = "甲";
        api.CommonUrl = Registrar.Url("/r?d=$DOMAIN$");
        api.SuccessValue = "registered";
        TaskSlot slot = App->State.Task(1);
        {
            std::lock_guard lock(App->State.TasksLock);
            slot.Domain.Domain = domain;
        }
        {
            std::lock_guard lock(App->State.InterfacesLock);
            slot.Interfaces = {api};
        }
        App->State.Snipe.WhoisTimeout = 400ms; // the task's WHOIS facts are of no use here
        StartStopTask(App->State, 1);
    }
};

} // namespace

TEST_F(ProgramHistory, OldAttemptsArePrunedAndARunCutShortByTheExitStillEnds) {
    const int64_t now = WallClockMs();
    ASSERT_TRUE(RecordHistory({SnipeRun(
        1, "old.com",
        {{"old.com", "甲", AttemptVerdict::Failure, now - 91 * kDay, 5, 9, 200, "", "no"}},
        RunEndReason::Stopped, now - 91 * kDay)}));
    Registrar.SetReply(FakeReply::Text("registered").WithDelay(30s));
    StartProgram();
    WriteSettingsDb(Dir.File("system.mdb"), SettingsSql());
    ASSERT_EQ(LoadSettings(App->State), 1);
    App->RecordRunsAndAlert(); // history_keep_days: 90 by default
    Snipe("held.com");
    ASSERT_TRUE(WaitUntil([&] { return Registrar.RequestCount() >= 1; }));
    App->Exit();

    const auto attempts = StoredAttempts();
    ASSERT_EQ(attempts.size(), 1u) << "the 91-day-old attempt is gone";
    EXPECT_EQ(attempts[0].Domain, "held.com");
    EXPECT_NE(attempts[0].Verdict, "open") << "the cut attempt's end is recorded";
    EXPECT_NE(attempts[0].Error, "");
    const auto run = StoredRun(attempts[0].RunId);
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(run->EndReason, "stopped");
    EXPECT_TRUE(run->EndMs.has_value());
}

TEST_F(ProgramHistory, NothingIsPrunedOnTheDefaultOfASettingsFileThatCouldNotBeRead) {
    StartProgram();
    const int64_t now = WallClockMs();
    ASSERT_TRUE(RecordHistory({SnipeRun(
        1, "kept.com",
        {{"kept.com", "甲", AttemptVerdict::Failure, now - 400 * kDay, 5, 9, 200, "", "no"}},
        RunEndReason::Stopped, now - 400 * kDay)}));
    Dir.Write("system.mdb", "not a database, perhaps one day history_keep_days=0");
    ASSERT_EQ(LoadSettings(App->State), 0);
    EXPECT_EQ(Messages.Texts(), (std::vector<std::string>{"file is not a database"}));
    App->RecordRunsAndAlert();
    App->Exit();
    EXPECT_EQ(StoredAttempts().size(), 1u);
}

TEST_F(ProgramHistory, ASuccessReachesTheDesktopAndEveryChatTarget) {
    FakeChatServices chat("ding", "fei");
    DesktopAlerts desktop;
    Registrar.SetReply(FakeReply::Text("registered"));
    StartProgram();
    for (const auto& [key, value] : ChatAlertSettings(chat, "ding", "fei")) {
        App->State.Settings.Set(key, value);
    }
    App->State.Settings.Set("alert_desktop", "1");
    App->RecordRunsAndAlert();
    Snipe("win.com");
    EXPECT_TRUE(chat.WaitFor(5));
    EXPECT_TRUE(WaitUntil([&] { return !desktop.Shown().empty(); }));
    App->Exit();
    const std::vector<std::string> shown = desktop.Shown();

    for (const auto& message : chat.Messages()) {
        EXPECT_TRUE(message.Accepted) << message.Service;
        EXPECT_NE(message.Text.find("win.com"), std::string::npos) << message.Service;
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("抢注成功|抢注成功：win.com，接口：甲，时间：", 0), 0u) << shown[0];
    const auto attempts = StoredAttempts();
    ASSERT_EQ(attempts.size(), 1u);
    EXPECT_EQ(attempts[0].Verdict, "success");
}

// An order that may have reached the registrar without a reply is told once a run, as "结果未知":
// someone must find out whether it bought the domain.
TEST_F(ProgramHistory, AnUnclearOrderIsAlertedOnceARun) {
    DesktopAlerts desktop;
    Registrar.SetReply(FakeReply::Reset());
    StartProgram();
    App->State.Settings.Set("alert_desktop", "1");
    App->State.Snipe.AttemptLimit = 2;
    App->State.Task1Interval = 0;
    App->RecordRunsAndAlert();
    Snipe("cut.com");
    ASSERT_TRUE(WaitUntil([&] { return Registrar.RequestCount() >= 2; }));
    EXPECT_TRUE(WaitUntil([&] { return !desktop.Shown().empty(); }));
    ASSERT_TRUE(WaitUntil([] { return Threads().Live() == 0; }));
    App->Exit();
    const std::vector<std::string> shown = desktop.Shown();
    ASSERT_GE(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("结果未知|结果未知：cut.com，接口：甲，时间：", 0), 0u) << shown[0];
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                            [](const std::string& text) { return text.starts_with("结果未知"); }),
              1);
}
