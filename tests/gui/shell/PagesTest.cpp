#include "ShellFixture.h"

#include "gui/batch/CRegAllDomain.h"
#include "gui/shell/CDialog_Soft_Set.h"
#include "gui/shell/CTeachVideo.h"

#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

using namespace regsniper;
using namespace regsniper::test;

TEST_F(ShellTest, TutorialPageShowsAndCopiesTheTwoAddresses) {
    state.Settings.Set("tutorial_url_1", "http://127.0.0.1/first");
    state.Settings.Set("tutorial_url_2", "http://127.0.0.1/second");
    MakeWindow();
    CTeachVideo* page = window->TutorialPage();
    window->Tabs()->setCurrentIndex(CMainDlg::TutorialTab);
    EXPECT_EQ(page->First().Address->text(), "http://127.0.0.1/first");
    EXPECT_EQ(page->Second().Address->text(), "http://127.0.0.1/second");
    EXPECT_EQ(page->First().Title->text(), QString::fromUtf8("视频使用教程"));
    EXPECT_EQ(page->Second().Title->text(), QString::fromUtf8("接口设置教程"));
    EXPECT_EQ(page->First().Title->font().pixelSize(), 25);
    EXPECT_TRUE(page->First().Title->font().bold());

    QTest::mouseClick(page->First().Copy, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "http://127.0.0.1/first");
    QTest::mouseClick(page->Second().Copy, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "http://127.0.0.1/second")
        << "the last copy wins";

    // Shown again: the addresses are filled anew.
    state.Settings.Set("tutorial_url_1", "http://127.0.0.1/changed");
    // The tab bar signals a change only when the index differs, so the test has to leave the
    // tutorial tab and return; selecting it again while it is current would refill nothing.
    window->Tabs()->setCurrentIndex(CMainDlg::SnipeTab);
    window->Tabs()->setCurrentIndex(CMainDlg::TutorialTab);
    EXPECT_EQ(page->First().Address->text(), "http://127.0.0.1/changed");
}

TEST_F(ShellTest, DialUpPageStoresItsFieldsOnOk) {
    MakeWindow();
    CDialog_Soft_Set* page = window->DialUpPage();
    EXPECT_FALSE(page->isVisible()) << "no tab shows it";
    // Picks the tab whose page must reappear after OK; VisiblePage is compared with the batch page
    // further down.
    window->Tabs()->setCurrentIndex(CMainDlg::BatchTab);
    window->ShowDialUpPage();
    EXPECT_EQ(window->VisiblePage(), static_cast<QWidget*>(page));
    EXPECT_EQ(page->WaitBeforeHangup()->text(), "0") << "filled from the state when shown";

    page->Connection()->addItem("adsl-home"); // as if listed at start-up
    // The index is looked up by text because the list is sorted and may already hold other
    // entries, so the new item's position is not known in advance.
    page->Connection()->setCurrentIndex(page->Connection()->findText("adsl-home"));
    page->User()->setText("user1");
    page->Password()->setText("pa55");
    page->WaitBeforeHangup()->clear();
    // Typed key by key, since setText would bypass a validator on the field. The x is dropped and
    // 1 and 5 remain, which is stored as 15. The field is cleared first because it was showing 0.
    QTest::keyClicks(page->WaitBeforeHangup(), "1x5");
    page->HangupWait()->clear();
    page->WaitAfterConnect()->setText("7");
    QTest::mouseClick(page->OkButton(), Qt::LeftButton);

    EXPECT_EQ(state.DialConnName, "adsl-home");
    EXPECT_EQ(state.DialSelIndex, page->Connection()->findText("adsl-home"));
    EXPECT_EQ(state.DialHasName, 1);
    EXPECT_EQ(state.DialUser, "user1");
    EXPECT_EQ(state.DialPassword, "pa55");
    EXPECT_EQ(state.DialWaitBeforeHangup, 15) << "digits only";
    EXPECT_EQ(state.DialHangupWait, 0) << "an empty field stores 0";
    EXPECT_EQ(state.DialWaitAfterConnect, 7);
    EXPECT_FALSE(page->isVisible());
    EXPECT_EQ(window->VisiblePage(), static_cast<QWidget*>(window->BatchPage()))
        << "back to the tab's page";
    EXPECT_EQ(page->HangupWait()->text(), "0") << "refilled from the state when hidden";

    // OK with nothing selected.
    window->ShowDialUpPage();
    // Index -1 is Qt's value for no selection. OK must then overwrite the earlier choice, leaving
    // an empty name, index -1 and the flag at 0.
    page->Connection()->setCurrentIndex(-1);
    QTest::mouseClick(page->OkButton(), Qt::LeftButton);
    EXPECT_EQ(state.DialConnName, "");
    EXPECT_EQ(state.DialSelIndex, -1);
    EXPECT_EQ(state.DialHasName, 0);

    // Cancel keeps the state as it was.
    window->ShowDialUpPage();
    page->User()->setText("someone else");
    QTest::mouseClick(page->CancelButton(), Qt::LeftButton);
    EXPECT_EQ(state.DialUser, "user1");
    // The typed text is gone as well: hiding the page refills the fields from the unchanged state.
    EXPECT_EQ(page->User()->text(), "user1");
}

TEST(DialUpPage, ListsTheEntriesFoundAtStartUp) {
    ShellWorkDir dir;
    ScopedMessageRecorder messages;
    CMainApp app;
    app.State.DialEntryNames[0] = "b-line";
    app.State.DialEntryNames[1] = "a-line";
    app.State.DialEntryCount = 2;
    CDialog_Soft_Set page(app.State, nullptr);
    ASSERT_EQ(page.Connection()->count(), 2);
    EXPECT_EQ(page.Connection()->itemText(0), "a-line") << "a sorted list";
    EXPECT_EQ(page.Connection()->itemText(1), "b-line");
    EXPECT_EQ(page.Connection()->currentIndex(), -1);
    EXPECT_EQ(page.Password()->echoMode(), QLineEdit::Password);
}
