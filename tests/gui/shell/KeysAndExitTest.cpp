// One key press never undoes a run: Enter does nothing in the main window, Esc and the close box
// ask before ending running work, the pages that were dialogs keep Esc to themselves, and a
// failed save at exit is shown while the window is still there. Texts from outside are shown as
// text, never as markup.
#include "ShellFixture.h"

#include "core/runtime/Messages.h"
#include "core/snipe/ScheduledStart.h"
#include "gui/shell/CAboutDlg.h"
#include "gui/shell/CDialog_Soft_Set.h"
#include "gui/shell/CStatusBar.h"
#include "gui/shell/CTeachVideo.h"
#include "gui/shell/DesktopExit.h"
#include "gui/shell/GuiMessageSink.h"
#include "gui/shell/GuiThread.h"
#include "gui/snipe/CRegOneDomain.h"
#include "gui/snipe/ScheduleGroup.h"
#include "gui/snipe/SnipeTaskGroup.h"
#include "support/LocalClockWait.h"

#include <QComboBox>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>

#include <sys/stat.h>

using namespace regsniper;
using namespace regsniper::test;

namespace {
const QString kQuestion = QString::fromUtf8("任务正在运行，确定退出吗？");

// Answers the exit question with `answer` and tells what it asked.
void AnswerExitQuestion(QMessageBox::StandardButton answer, QString* asked) {
    // The handler is set up before the key press or close that raises the question, because the
    // modal box holds the caller until it is answered. `asked` is written from inside the box, so
    // it has to outlive that call, and it keeps its old value if no question comes.
    OnModal<QMessageBox>([answer, asked](QMessageBox* box) {
        *asked = box->text();
        EXPECT_EQ(box->button(QMessageBox::Yes)->text(), QString::fromUtf8("是"));
        EXPECT_EQ(box->button(QMessageBox::No)->text(), QString::fromUtf8("否"));
        // No is the default button, so a stray Enter on the question leaves the program running.
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
        QTest::mouseClick(box->button(answer), Qt::LeftButton);
    });
}
} // namespace

// Every push button gets a spy on its clicked signal, then both Enter keys are sent to each button
// and each line edit. No spy may count anything, and the armed timer must still be armed at the
// end.
TEST_F(ShellTest, EnterOnAnyButtonOrFieldOfTheWindowClicksNothing) {
    // A timer armed for 10:30 of a clock that stays at 10:00 waits until disarmed.
    state.Snipe.LocalClock = [] { return LocalTime{2026, 5, 20, 10, 0, 0}; };
    FollowLocalClock(state.Snipe);
    MakeWindow();
    window->HistoryTabPage(); // made when first wanted, its buttons as well
    const QList<QPushButton*> buttons = window->findChildren<QPushButton*>();
    // Without this lower bound an empty button list would let every loop below pass without
    // checking anything.
    ASSERT_GT(buttons.size(), 10);
    for (QPushButton* button : buttons) {
        // Qt gives push buttons inside a dialog autoDefault unless told otherwise, and Enter in a
        // field would then click one of them. Both properties must therefore be off on every
        // button.
        EXPECT_FALSE(button->autoDefault() || button->isDefault()) << button->text().toStdString();
    }
    // The scheduled start armed, then Enter on every button (its own included) and field.
    ScheduleGroup& schedule = *window->SnipePage()->Schedule();
    schedule.Minute()->setCurrentIndex(schedule.Minute()->findText("30"));
    QPushButton* arm = schedule.ArmButton();
    QTest::mouseClick(arm, Qt::LeftButton);
    // Each press of the arm button adds one to ScheduleToggle, so odd means armed and even means
    // disarmed; this first press takes it from 0 to 1.
    ASSERT_EQ(state.ScheduleToggle.load() % 2, 1);
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (QPushButton* button : buttons) {
        // The spies start after the arming click, so that click is not counted. spies[i] watches
        // buttons[i], which the check below relies on to name the culprit.
        spies.push_back(std::make_unique<QSignalSpy>(button, &QPushButton::clicked));
    }
    std::vector<QWidget*> targets(buttons.begin(), buttons.end());
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        targets.push_back(edit);
    }
    for (QWidget* target : targets) {
        QTest::keyClick(target, Qt::Key_Return);
        // Qt reports the main Return key and the keypad's Enter as two different keys, so both
        // have to be tried.
        QTest::keyClick(target, Qt::Key_Enter, Qt::KeypadModifier);
    }
    for (size_t i = 0; i < spies.size(); ++i) {
        EXPECT_EQ(spies[i]->count(), 0) << buttons[static_cast<int>(i)]->text().toStdString();
    }
    EXPECT_EQ(state.ScheduleToggle.load() % 2, 1) << "still armed";
    EXPECT_TRUE(window->isVisible());
    QTest::mouseClick(arm, Qt::LeftButton); // disarmed again, so the window ends quietly
}

// Arms the snipe page's timer for 10:30 of a clock that stays at 10:00, or disarms it.
void PressArmFor1030(CMainDlg& window) {
    ScheduleGroup& schedule = *window.SnipePage()->Schedule();
    // Only the minute is picked; the hour stays as the group shows it. The click is a toggle,
    // which is why the same call can serve as both the start and the end of a case.
    schedule.Minute()->setCurrentIndex(schedule.Minute()->findText("30"));
    QTest::mouseClick(schedule.ArmButton(), Qt::LeftButton);
}

// Runs the same round for each kind of activity: start it, refuse the question once after Esc and
// once after the close box, then end it. A last round answers Yes and expects the window to go.
TEST_F(ShellTest, EscOrTheCloseBoxAsksWhileATaskTheBatchOrTheTimerIsActive) {
    state.Snipe.LocalClock = [] { return LocalTime{2026, 5, 20, 10, 0, 0}; };
    FollowLocalClock(state.Snipe);
    MakeWindow();
    const auto set = [](Int32Flag& flag, int32_t value) {
        // The flag is captured by reference because it lives in `state`, beyond the lambda; the
        // value is copied because the parameter is gone once `set` returns.
        return [&flag, value] { flag = value; };
    };
    const auto press = [this] { PressArmFor1030(*window); };
    struct Case {
        const char* What;
        std::function<void()> Start;
        std::function<void()> End;
    } cases[] = {{"task 1", set(state.Task1Running, 1), set(state.Task1Running, 0)},
                 {"task 2", set(state.Task2Running, 1), set(state.Task2Running, 0)},
                 {"batch", set(state.BatchRunning, 1), set(state.BatchRunning, 0)},
                 {"armed scheduled start", press, press}};
    QLineEdit* domainField = window->SnipePage()->Input();
    for (const Case& c : cases) {
        c.Start();
        QString asked;
        AnswerExitQuestion(QMessageBox::No, &asked);
        QTest::keyClick(domainField, Qt::Key_Escape);
        EXPECT_EQ(asked, kQuestion) << c.What;
        EXPECT_TRUE(window->isVisible()) << c.What << ": No keeps the program running";

        // Emptied so that the text read after Esc cannot pass for a question from the close box.
        asked.clear();
        AnswerExitQuestion(QMessageBox::No, &asked);
        window->close();
        EXPECT_EQ(asked, kQuestion) << c.What << " (close box)";
        EXPECT_TRUE(window->isVisible()) << c.What;
        // Ended before the next case starts, so each question can be put down to one activity
        // alone.
        c.End();
    }
    // Only the last case touches the toggle, and it presses twice: 0 to 1 to arm, 1 to 2 to
    // disarm.
    EXPECT_EQ(state.ScheduleToggle.load(), 2) << "disarmed: even";

    state.Task1Running.store(1);
    QString asked;
    AnswerExitQuestion(QMessageBox::Yes, &asked);
    QTest::keyClick(domainField, Qt::Key_Escape);
    EXPECT_EQ(asked, kQuestion);
    EXPECT_FALSE(window->isVisible()) << "Yes ends the program";
    EXPECT_EQ(window->result(), QDialog::Rejected);
    // The flag was raised by hand with no task behind it, so nothing else would lower it.
    state.Task1Running.store(0);
}

// Once the timer has fired, its button still reads armed, but nothing waits: Esc ends the
// program without asking.
TEST_F(ShellTest, AfterTheTimerHasFiredEscAsksNothing) {
    state.Snipe.LocalClock = [] { return LocalTime{2026, 5, 20, 10, 30, 0}; };
    FollowLocalClock(state.Snipe);
    MakeWindow();
    PressArmFor1030(*window); // the moment has come: it fires at once (no task has a domain)
    ASSERT_TRUE(QTest::qWaitFor([this] { return !ArmedSchedule(state).has_value(); }));
    // The toggle is still odd here although ArmedSchedule is empty, so an exit question based on
    // the toggle alone would be caught below.
    ASSERT_EQ(state.ScheduleToggle.load() % 2, 1);
    QString asked;
    QTimer refuse; // a question, if any, is answered No, so the test cannot hang on it
    // Looking every 5 ms works whether or not a box appears; with no box, `asked` simply stays
    // empty.
    QObject::connect(&refuse, &QTimer::timeout, [&asked] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            asked = box->text();
            box->reject();
        }
    });
    refuse.start(5);
    QTest::keyClick(window->SnipePage()->Input(), Qt::Key_Escape);
    EXPECT_EQ(asked, "");
    EXPECT_FALSE(window->isVisible());
}

TEST_F(ShellTest, EscOnTheDialUpPageCancelsItAndOnTheTutorialPageDoesNothing) {
    MakeWindow();
    window->Tabs()->setCurrentIndex(CMainDlg::TutorialTab);
    QTest::keyClick(window->TutorialPage()->First().Address, Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->VisiblePage(), static_cast<QWidget*>(window->TutorialPage()));

    // This page covers that of the chosen tab, so the tutorial tab selected above is where Esc has
    // to lead back.
    window->ShowDialUpPage();
    CDialog_Soft_Set* page = window->DialUpPage();
    page->User()->setText("typed, not stored");
    QTest::keyClick(page->User(), Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible()) << "the program goes on";
    EXPECT_EQ(window->VisiblePage(), static_cast<QWidget*>(window->TutorialPage()))
        << "back to the tab's page, as Cancel does";
    EXPECT_EQ(state.DialUser, "");
    EXPECT_EQ(page->User()->text(), "") << "refilled from the state";
}

// Esc makes the window emit Ending, the connected slot runs EndDesktopProgram, and the save inside
// it fails on the read-only file. All of this, the answered box included, happens before keyClick
// returns.
TEST_F(ShellTest, AFailedSaveAtExitIsShownInABoxWhileTheWindowIsStillThere) {
    MakeWindow();
    SetMessageSink(std::make_shared<GuiMessageSink>());
    QObject::connect(window.get(), &CMainDlg::Ending, [this] { EndDesktopProgram(app); });
    // Mode 0400 takes away the owner's right to write. Root is not bound by mode bits, so the
    // failure needs an ordinary user.
    ASSERT_EQ(chmod(dir.File("system.xml").c_str(), 0400), 0);
    bool windowThere = false;
    BoxAnswerer answer([&](QMessageBox&) {
        // Sampled while the box is open, since the window is already hidden by the time keyClick
        // returns. Returning true lets the box be answered.
        windowThere = window->isVisible();
        return true;
    });
    QTest::keyClick(window.get(), Qt::Key_Escape);
    // The closing flag belongs to the process and not to this window, so it is put back for the
    // tests that follow.
    SetGuiClosing(false);
    ASSERT_EQ(answer.Seen.size(), 1u);
    EXPECT_EQ(answer.Seen[0].Text, "接口保存失败: Permission denied");
    EXPECT_TRUE(windowThere);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(dir.Read("system.xml"), "") << "the file as it was";
}

TEST_F(ShellTest, TextFromTheNetworkOrFilesIsNeverRenderedAsMarkup) {
    const std::string markup = "<b>x</b><img src=a>";
    state.Settings.Set("caption", markup);
    {
        // The block releases the lock before MakeWindow, which builds the labels that show these
        // records.
        std::lock_guard lock(state.TasksLock);
        for (DomainInfo* record : {&state.Task1Domain, &state.Task2Domain}) {
            record->Domain = record->Status = record->RegisteredDate = record->ExpiryDate =
                record->RegStatus = markup;
        }
    }
    MakeWindow();
    std::vector<QLabel*> labels;
    for (int task : {1, 2}) {
        SnipeTaskGroup* group = window->SnipePage()->Group(task);
        labels.insert(labels.end(),
                      {group->DomainValue(), group->StatusValue(), group->CreatedValue(),
                       group->ExpiresValue(), group->RegistrarValue()});
    }
    for (QLabel* label : labels) {
        EXPECT_EQ(label->text().toStdString(), markup);
        // text() gives back the raw string in either format, so the comparison above proves
        // nothing about rendering. A QLabel left at its default, AutoText, would take this string
        // for rich text.
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
    }
    window->StatusBar()->SetPartText(0, QString::fromStdString(markup));
    // Tool tips have no plain-text setting, and Qt renders whatever looks like rich text, so the
    // string has to be escaped: <b> becomes &lt;b&gt;.
    EXPECT_TRUE(window->StatusBar()->findChildren<QLabel*>()[0]->toolTip().contains("&lt;b&gt;"))
        << "the tool tip shows the text, not its markup";

    bool checked = false;
    OnModal<CAboutDlg>([&](CAboutDlg* about) {
        auto* name = about->findChild<QLabel*>("AboutName");
        EXPECT_EQ(name->textFormat(), Qt::PlainText);
        about->accept();
        checked = true;
    });
    window->ShowAboutBox();
    // Shows that the handler really ran; its checks would otherwise be skipped unnoticed.
    EXPECT_TRUE(checked);
}
