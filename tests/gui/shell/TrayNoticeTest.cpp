// The tray tells the engines' successes from their events, once per domain and run, unless the
// desktop alert (whose notification says it already) is on; and it shows the desktop alerts
// where the desktop has no notification service.
#include "ShellFixture.h"
#include "core/alerts/DesktopNotification.h"
#include "gui/shell/TrayIcon.h"

#include <QSignalSpy>

namespace regsniper::test {
namespace {

AttemptFinished Success(uint64_t run, const std::string& domain) {
    AttemptFinished finished;
    finished.Run = run;
    finished.Domain = domain;
    finished.Interface = "甲";
    finished.Attempt = 1;
    finished.Verdict = AttemptVerdict::Success;
    return finished;
}

TEST_F(ShellTest, ASuccessEventIsToldFromTheTrayOncePerDomainAndRun) {
    MakeWindow();
    QSignalSpy told(window->Tray(), &TrayIcon::Notified);
    AttemptFinished failed = Success(1, "miss.com");
    failed.Verdict = AttemptVerdict::Failure;
    for (const EngineEvent& event : std::vector<EngineEvent>{
             failed, Success(1, "win.com"), Success(1, "win.com"), Success(2, "win.com")}) {
        state.Events.Emit(event);
    }
    ASSERT_TRUE(told.wait(2000));
    QTest::qWait(100); // anything more would have come by now
    ASSERT_EQ(told.size(), 2) << "runs 1 and 2, each once";
    EXPECT_EQ(told[0][0].toString().toStdString(), state.Settings.Get("caption"));
    EXPECT_EQ(told[0][1].toString(), QString::fromUtf8("抢注成功 win.com"));

    // The desktop alert's own notification says it: the tray stays silent.
    state.Settings.Set("alert_desktop", "1");
    state.Events.Emit(Success(3, "win.com"));
    QTest::qWait(200);
    EXPECT_EQ(told.size(), 2);
    EXPECT_TRUE(messages.Texts().empty()) << "a success event is no message box";
}

TEST_F(ShellTest, TheTrayShowsDesktopAlertsWhenThereIsNoNotificationService) {
    MakeWindow();
    QSignalSpy told(window->Tray(), &TrayIcon::Notified);
    std::thread([] { EXPECT_TRUE(ShowDesktopFallback("抢注成功", "抢注成功：a.com")); }).join();
    ASSERT_TRUE(told.wait(2000));
    EXPECT_EQ(told[0][0].toString(), QString::fromUtf8("抢注成功"));
    EXPECT_EQ(told[0][1].toString(), QString::fromUtf8("抢注成功：a.com"));
    window.reset();
    EXPECT_FALSE(ShowDesktopFallback("t", "b")) << "no tray, no fallback";
}

} // namespace
} // namespace regsniper::test
