/*
 * Drives the real main window with simulated clicks and keys, then compares its widgets, the
 * shared `state` and the saved system.xml with what a user should find. Settings and files that a
 * test depends on are put in place before MakeWindow, because the window reads them while it is
 * being built. Captions are compared word for word in Chinese, so these tests need the interface
 * in that language. Where a test must stay silent, it ends by checking that `messages` has
 * collected no text.
 */
#include "ShellFixture.h"

#include "core/runtime/ThreadRegistry.h"
#include "core/shell/ConnectionType.h"
#include "gui/batch/CRegAllDomain.h"
#include "gui/history/HistoryPage.h"
#include "gui/interfaces/CInterFaceSet.h"
#include "gui/shell/CAboutDlg.h"
#include "gui/shell/CDialog_Soft_Set.h"
#include "gui/shell/CStatusBar.h"
#include "gui/shell/CTeachVideo.h"
#include "gui/snipe/CRegOneDomain.h"
#include "gui/watch/WatchPage.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

using namespace regsniper;
using namespace regsniper::test;

TEST_F(ShellTest, WindowOpensAtItsOwnSizeGrowsAndHasItsTabsFontAndMenu) {
    MakeWindow();
    // The pixels follow from dialog units with a base unit of 6 by 13: 535 * 6 / 4 = 802.5,
    // rounded to 803, and 365 * 13 / 8 = 593.1, rounded to 593.
    EXPECT_EQ(window->size(), QSize(803, 593)) << "535 x 365 dialog units";
    // A window of fixed size would have equal minimum and maximum widths.
    EXPECT_LT(window->minimumWidth(), window->maximumWidth()) << "resizable";
    EXPECT_EQ(window->windowTitle(), "RegSniper");
    EXPECT_EQ(window->Banner()->mapTo(window.get(), QPoint(0, 0)), QPoint(0, 0));
    EXPECT_EQ(window->Banner()->height(), 70);
    QStringList entries;
    for (QAction* action : window->MenuButton()->menu()->actions()) {
        entries << action->text();
    }
    // The lists are compared whole, so order counts as well as wording, and so does the & that
    // marks each entry's shortcut letter.
    EXPECT_EQ(entries,
              (QStringList{QString::fromUtf8("关于 RegSniper(&A)..."),
                           QString::fromUtf8("拨号设置(&D)..."),
                           QString::fromUtf8("打开工作目录(&W)"), QString::fromUtf8("检查更新(&U)"),
                           QString::fromUtf8("帮助(&H)"), QString::fromUtf8("语言(&L)")}));
    QTabBar* tabs = window->Tabs();
    ASSERT_EQ(tabs->count(), 7);
    const char* captions[] = {"单个抢注", "批量注册", "接口设置", "历史记录",
                              "监视列表", "视频教程", "更换皮肤"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(tabs->tabText(i), QString::fromUtf8(captions[i]));
    }
    const QFont font = tabs->font();
    EXPECT_EQ(font.pixelSize(), 12);
    EXPECT_TRUE(font.bold());
    EXPECT_TRUE(font.underline());
    // An exact match depends on the fonts installed on the machine, so any font that resolves to a
    // named family will do.
    EXPECT_TRUE(QFontInfo(font).exactMatch() || !QFontInfo(font).family().isEmpty());
    EXPECT_TRUE(messages.Texts().empty());
}

// Clicks through the tabs and checks after each click the page on screen, the skin index and
// whether the configuration was written. The skin tab has no page of its own, so it is tried after
// two different tabs and must keep the page of the step before.
TEST_F(ShellTest, TabsShowTheirPagesAndTheSkinTabLeavesThePageOnScreen) {
    MakeWindow();
    EXPECT_EQ(window->VisiblePage(), static_cast<QWidget*>(window->SnipePage()));
    EXPECT_EQ(state.SkinIndex, 292);
    EXPECT_EQ(state.SkinApplyCount, 1);
    EXPECT_FALSE(qApp->styleSheet().isEmpty()) << "the skin is attached at start-up";
    EXPECT_EQ(window->findChild<HistoryPage*>(), nullptr) << "made when its tab is first chosen";

    // Filling this table calls HistoryTabPage(), which makes the page when it is first wanted. The
    // check that no such page exists therefore has to come before it.
    struct Step {
        int Tab;
        QWidget* Page;
    } steps[] = {{CMainDlg::BatchTab, window->BatchPage()},
                 {CMainDlg::InterfaceTab, window->InterfacePage()},
                 {CMainDlg::HistoryTab, window->HistoryTabPage()},
                 {CMainDlg::WatchTab, window->WatchTabPage()},
                 {CMainDlg::TutorialTab, window->TutorialPage()},
                 {CMainDlg::SkinTab, window->TutorialPage()},
                 {CMainDlg::SnipeTab, window->SnipePage()},
                 {CMainDlg::SkinTab, window->SnipePage()}};
    bool skinChosen = false;
    for (const auto& step : steps) {
        // Removed before every click, so that finding the file afterwards proves that this very
        // step saved it.
        std::filesystem::remove(dir.File("system.xml"));
        QTest::mouseClick(window->Tabs(), Qt::LeftButton, {},
                          window->Tabs()->tabRect(step.Tab).center());
        EXPECT_EQ(window->Tabs()->currentIndex(), step.Tab);
        EXPECT_EQ(window->VisiblePage(), step.Page) << "tab " << step.Tab;
        // The dial-up page is counted too, although no tab leads to it, so a page left visible
        // underneath would show up as 2.
        int visible = 0;
        for (QWidget* page : {static_cast<QWidget*>(window->SnipePage()),
                              static_cast<QWidget*>(window->BatchPage()),
                              static_cast<QWidget*>(window->DialUpPage()),
                              static_cast<QWidget*>(window->TutorialPage()),
                              static_cast<QWidget*>(window->InterfacePage()),
                              static_cast<QWidget*>(window->HistoryTabPage()),
                              static_cast<QWidget*>(window->WatchTabPage())}) {
            visible += page->isVisible() ? 1 : 0;
        }
        EXPECT_EQ(visible, 1) << "one page at a time";
        const bool skin = step.Tab == CMainDlg::SkinTab;
        skinChosen = skinChosen || skin;
        EXPECT_EQ(std::filesystem::exists(dir.File("system.xml")), skin)
            << "every skin change saves the configuration at once";
        // The index is 292 for the first five steps and 293 from the sixth on. The second visit to
        // the skin tab leaves it at 293, yet still writes the file.
        EXPECT_EQ(state.SkinIndex, skinChosen ? 293 : 292);
    }
    // The last step is a skin step, so the file it wrote is still there to be read.
    EXPECT_NE(dir.Read("system.xml").find("293"), std::string::npos);
    EXPECT_TRUE(messages.Texts().empty());
}

// The file is removed before MakeWindow because the skin is attached at start-up. The apply count
// still reaches 1: the attempt is counted even when no style comes of it.
TEST_F(ShellTest, MissingSkinFileGivesThePlainLookSilently) {
    std::filesystem::remove(dir.File("skin/积木.she"));
    MakeWindow();
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    EXPECT_EQ(state.SkinApplyCount, 1);
    EXPECT_TRUE(messages.Texts().empty());
}

// The keys go to the window itself rather than to a field. Nothing is running, so Esc ends it
// without a question.
TEST_F(ShellTest, EnterDoesNothingEscEndsTheWindow) {
    MakeWindow();
    QTest::keyClick(window.get(), Qt::Key_Return);
    QTest::keyClick(window.get(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(window->isVisible());
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Rejected);
}

TEST_F(ShellTest, StatusBarShowsItsFourPartsAndTakesTextsFromWorkers) {
    state.Settings.Set("vendor_site", "www.example.test");
    state.Settings.Set("vendor_contact", "12345");
    MakeWindow();
    CStatusBar* bar = window->StatusBar();
    EXPECT_EQ(bar->PartText(0), QString::fromUtf8("程序就绪"));
    EXPECT_EQ(bar->PartText(1), QString::fromUtf8("官网www.example.test"));
    EXPECT_EQ(bar->PartText(2), QString::fromUtf8("联系QQ 12345"));
    // The connection differs from machine to machine, so the expected text is worked out here by
    // the same functions instead of being written down.
    EXPECT_EQ(bar->PartText(3),
              QString::fromStdString(ConnectionText(DecideConnection(ReadConnectionFacts()))));
    // QRect::bottom() is the last row inside the rectangle, hence height - 1.
    EXPECT_EQ(bar->geometry().bottom(), window->height() - 1);
    EXPECT_EQ(bar->width(), window->width());
    // The parts follow each other across the window; the connection text is never cut.
    const QList<QLabel*> parts = bar->findChildren<QLabel*>();
    ASSERT_EQ(parts.size(), 4);
    for (int i = 1; i < 4; ++i) {
        // right() is likewise the last column inside: a part covering columns 0 to 99 has right()
        // 99, and its neighbour starts at 100 with neither gap nor overlap.
        EXPECT_EQ(parts[i]->geometry().left(), parts[i - 1]->geometry().right() + 1);
    }
    EXPECT_EQ(parts[3]->geometry().right() + 1, window->width());
    EXPECT_GE(parts[3]->width(), parts[3]->sizeHint().width());

    // A worker writes through the port in the state; after the window is gone, the same port
    // is harmless.
    auto port = state.StatusBar.Get();
    ASSERT_TRUE(port);
    ASSERT_TRUE(Threads().Start([port] { port->SetPartText(0, "工作中"); }));
    // qWaitFor keeps serving events while it waits, so a text handed over from the worker can
    // reach the bar on this thread.
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->PartText(0) == QString::fromUtf8("工作中"); }));
    // `bar` and `parts` point into the window and must not be used after this; only `port` is
    // still held.
    window.reset();
    EXPECT_FALSE(state.StatusBar) << "the window takes its port away";
    port->SetPartText(0, "late");
    // Serves whatever the late write may have queued, so that an update reaching for the destroyed
    // bar would come out within this test.
    QCoreApplication::processEvents();
}

TEST_F(ShellTest, AboutBoxShowsTheNameWithTheVersion) {
    MakeWindow();
    bool checked = false;
    OnModal<CAboutDlg>([&](CAboutDlg* about) {
        auto* name = about->findChild<QLabel*>("AboutName");
        // A failed ASSERT leaves only the lambda, not the test; `checked` then stays false and the
        // last line reports it.
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), QString::fromUtf8("RegSniper，1.0 版"));
        auto* ok = about->findChild<QPushButton*>();
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), QString::fromUtf8("确定"));
        QTest::mouseClick(ok, Qt::LeftButton);
        checked = true;
    });
    window->ShowAboutBox();
    EXPECT_TRUE(checked);
}
