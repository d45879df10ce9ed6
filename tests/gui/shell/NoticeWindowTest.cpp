/*
 * Runs the notice window against a local fake HTTP server, from an address put in the settings
 * until the window is hidden. OpenNotice serves two pages, stores the address, builds the main
 * window and spins the event loop until the notice text has arrived, so a test starts with a
 * loaded page. Links are followed by emitting the browser's own signal, without having to find
 * them on screen. The plain ShellTest case covers a run with no address set.
 */
#include "ShellFixture.h"

#include "gui/shell/CDialig_news.h"
#include "support/FakeFileServer.h"

#include <QSignalSpy>

using namespace regsniper;
using namespace regsniper::test;

namespace {
// One script link and one root-relative link. The second has no host, so following it works only
// if the browser resolves it against the address of the page it is showing.
const char* kNotice = "<html><body><p>今日公告</p>"
                      "<a href=\"javascript:alert('投票结束!');\">vote</a>"
                      "<a href=\"/second.html\">more</a></body></html>";
}

class NoticeWindowTest : public ShellTest {
protected:
    FakeFileServer server;

    // Returns null when no notice window exists or its text does not arrive within qWaitFor's
    // default timeout, so callers assert on the result before using it. The address must be in the
    // settings before MakeWindow runs.
    CDialig_news* OpenNotice() {
        server.Serve("/notice.html", kNotice, 200, "text/html; charset=utf-8");
        server.Serve("/second.html", "<p>第二页</p>", 200, "text/html");
        state.Settings.Set("notice_url", server.Url("/notice.html"));
        MakeWindow();
        CDialig_news* notice = window->NoticeWindow();
        if (notice == nullptr || !QTest::qWaitFor([&] {
                return notice->Browser()->toPlainText().contains("今日公告");
            })) {
            return nullptr;
        }
        return notice;
    }
};

TEST_F(ShellTest, NoNoticeWindowWithoutANoticeAddress) {
    MakeWindow();
    EXPECT_EQ(window->NoticeWindow(), nullptr);
}

TEST_F(NoticeWindowTest, ShowsTheNoticePageBesideTheMainWindow) {
    CDialig_news* notice = OpenNotice();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->windowTitle(), QString::fromUtf8("公告栏"));
    // Dialog units scale by a quarter of the base width and an eighth of the base height: with a 6
    // x 13 base, 400 * 6 / 4 = 600 and 200 * 13 / 8 = 325.
    EXPECT_EQ(notice->size(), QSize(600, 325)) << "400 x 200 dialog units";
    EXPECT_TRUE(notice->Browser()->toPlainText().contains(QString::fromUtf8("今日公告")));
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(NoticeWindowTest, ScriptLinksDoNotNavigateOtherLinksDo) {
    CDialig_news* notice = OpenNotice();
    ASSERT_NE(notice, nullptr);
    CHtmlCtrl2* page = notice->Browser();
    QSignalSpy ok(page, &CHtmlCtrl2::OkCommand);
    const QUrl home = page->Address();

    emit page->anchorClicked(QUrl(QString::fromUtf8("javascript:alert('投票结束!');")));
    emit page->anchorClicked(QUrl(QString::fromUtf8("JAVASCRIPT:ALERT('投票结束!');")));
    EXPECT_EQ(ok.count(), 2) << "the vote-closed alert sends OK, in any case";
    emit page->anchorClicked(QUrl("javascript:window.close()"));
    EXPECT_EQ(ok.count(), 2);
    EXPECT_EQ(page->Address(), home) << "no script link navigates";
    EXPECT_TRUE(notice->isVisible()) << "OK does nothing to the notice window";

    emit page->anchorClicked(QUrl("/second.html"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->toPlainText().contains("第二页"); }));
    EXPECT_EQ(page->Address(), QUrl(QString::fromStdString(server.Url("/second.html"))));
}

TEST_F(NoticeWindowTest, EnterAndEscStayInThePageCancelHidesForTheRun) {
    CDialig_news* notice = OpenNotice();
    ASSERT_NE(notice, nullptr);
    QTest::keyClick(notice->Browser(), Qt::Key_Return);
    QTest::keyClick(notice->Browser(), Qt::Key_Escape);
    EXPECT_TRUE(notice->isVisible());
    notice->reject(); // the close box
    EXPECT_FALSE(notice->isVisible());
    window->Tabs(); // the main window goes on
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->NoticeWindow(), notice) << "kept, hidden, not made again";
}

TEST_F(NoticeWindowTest, UnreachableNoticePageShowsAnErrorPageOnly) {
    // The inner server is destroyed at the end of the block, which leaves an address of the right
    // form with no server of the test behind it.
    std::string deadUrl;
    {
        FakeFileServer gone;
        deadUrl = gone.Url("/notice.html");
    }
    state.Settings.Set("notice_url", deadUrl);
    MakeWindow();
    CDialig_news* notice = window->NoticeWindow();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return notice->Browser()->toPlainText().contains(QString::fromUtf8("无法显示此页"));
    }));
    EXPECT_TRUE(messages.Texts().empty()) << "the program reports nothing";
}
