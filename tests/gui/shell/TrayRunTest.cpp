// Keeping the program in the tray: the window hides while the tasks, the batch and the armed
// timer go on, the tray brings the window back, and its "退出" ends the program as the window
// would. The desktop's tray is stood in for, since the offscreen platform has none.
#include "ShellFixture.h"

#include "core/snipe/ScheduledStart.h"
#include "gui/shell/MainWindowRun.h"
#include "gui/shell/TrayIcon.h"
#include "gui/snipe/CRegOneDomain.h"
#include "gui/snipe/ScheduleGroup.h"
#include "support/LocalClockWait.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>

namespace regsniper::test {
namespace {

class TrayRunTest : public ShellTest {
protected:
    // A timer armed for 10:30 of a clock that stays at 10:00: it waits until disarmed.
    void ArmTheTimer() {
        state.Snipe.LocalClock = [] { return LocalTime{2026, 5, 20, 10, 0, 0}; };
        FollowLocalClock(state.Snipe);
        MakeWindow(std::chrono::minutes(10), [] { return true; });
        ScheduleGroup& schedule = *window->SnipePage()->Schedule();
        schedule.Minute()->setCurrentIndex(schedule.Minute()->findText("30"));
        schedule.ArmButton()->click();
        ASSERT_EQ(state.ScheduleToggle.load(), 1);
    }

    // Runs `step` from inside the window's run, once the current event has been handled.
    void Then(std::function<void()> step) { QTimer::singleShot(0, window.get(), std::move(step)); }
};

TEST_F(TrayRunTest, KeepRunningInTheTrayHidesTheWindowUntilTheTraysQuit) {
    ArmTheTimer();
    state.Task1Running = 1;
    state.BatchRunning = 1;
    QString offer, quitQuestion, note;
    QObject::connect(window->Tray(), &TrayIcon::Notified,
                     [&note](const QString&, const QString& text) { note = text; });
    int endings = 0;
    QObject::connect(window.get(), &CMainDlg::Ending, [&endings] { ++endings; });
    bool hidden = false, stillActive = false, shownAgain = false, quitAsked = false;

    Then([&] {
        AnswerBox("在托盘中继续运行", &offer);
        QTest::keyClick(window.get(), Qt::Key_Escape);
        Then([&] {
            hidden = !window->isVisible();
            stillActive = state.ScheduleToggle.load() == 1 && state.Task1Running.load() == 1 &&
                          state.BatchRunning.load() == 1 && ArmedSchedule(state).has_value();
            window->Tray()->ShowAction()->trigger();
            shownAgain = window->isVisible();
            window->hide();
            Then([&] {
                AnswerBox("是", &quitQuestion);
                quitAsked = true;
                window->Tray()->QuitAction()->trigger();
            });
        });
    });
    RunMainWindow(*window);

    EXPECT_EQ(offer, QString::fromUtf8("任务正在运行。要在托盘中继续运行，还是退出程序？"));
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(stillActive) << "the timer, the task and the batch go on in the tray";
    EXPECT_EQ(note, QString::fromUtf8("程序在托盘中继续运行"));
    EXPECT_TRUE(shownAgain);
    EXPECT_TRUE(quitAsked) << "the run ended before the tray's quit";
    EXPECT_EQ(quitQuestion, QString::fromUtf8("任务正在运行，确定退出吗？"));
    EXPECT_EQ(endings, 1);
    EXPECT_FALSE(window->isVisible());
    state.Task1Running = 0;
    state.BatchRunning = 0;
}

// The other answers of the tray offer: "退出" ends the program at once, "取消" stays.
TEST_F(TrayRunTest, TheOffersOtherAnswersEndOrStay) {
    ArmTheTimer();
    for (const bool quit : {false, true}) {
        bool visibleAfter = false;
        QString offer;
        Then([&] {
            AnswerBox(quit ? "退出" : "取消", &offer);
            QTest::keyClick(window.get(), Qt::Key_Escape);
            visibleAfter = window->isVisible();
            if (!quit) {
                window->done(QDialog::Rejected); // ends the run for the next case
            }
        });
        RunMainWindow(*window);
        EXPECT_FALSE(offer.isEmpty()) << quit;
        EXPECT_EQ(visibleAfter, !quit) << quit;
        if (!quit) {
            window.reset();
            MakeWindow(std::chrono::minutes(10), [] { return true; });
        }
    }
}

} // namespace
} // namespace regsniper::test
