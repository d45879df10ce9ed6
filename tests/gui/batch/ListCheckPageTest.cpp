// "检查注册状态" on the batch page: the rows the filter shows are checked off the window thread,
// the "注册状态" column fills, the "可注册" filter then keeps the free names, and a cancel ends
// the check at once.
#include "app/CMainApp.h"
#include "core/batch/AllDomainsList.h"
#include "gui/batch/CRegAllDomain.h"
#include "support/FakeWhoisServer.h"
#include "support/TestWorkDir.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace regsniper {
namespace {

using namespace std::chrono_literals;
using test::FakeWhoisServer;

// Members are built top to bottom and destroyed in reverse, and that order matters: system.xml is
// written before the application object starts, and the page goes away before the state it was
// given.
class ListCheckPageTest : public ::testing::Test {
protected:
    ListCheckPageTest() {
        AppState& state = App().State;
        state.Settings.Set("lookup_source", "whois");
        state.Settings.Set("whois_server", "127.0.0.1");
        state.Settings.Set("whois_port", std::to_string(server_.Port()));
        state.Settings.Set("lookup_rate_per_server", "50");
        state.Snipe.WhoisTimeout = 5s;
        page_.show();
    }
    // Rows keep the order of the arguments, so the tests can pair row numbers with names.
    // Processing events once lets the page take in any queued notice of the new table before a
    // click.
    void Load(std::initializer_list<const char*> domains) {
        DomainTable table;
        for (const char* domain : domains) {
            table.AppendDomain(domain);
        }
        InstallDomains(App().State, std::move(table));
        QCoreApplication::processEvents();
    }
    template <class W> W* Find(const char* name) { return page_.findChild<W*>(name); }
    // Reads through the view's own model, so a filter applied on the page changes which rows come
    // back.
    QStringList Column(int column) {
        auto* model = Find<QTableView>("AllDomainsView")->model();
        QStringList cells;
        for (int row = 0; row < model->rowCount(); ++row) {
            cells << model->index(row, column).data().toString();
        }
        return cells;
    }

    FakeWhoisServer server_{FakeWhoisServer::Reply("No match for \"X\"\r\n")};
    test::TestWorkDir dir_;
    bool emptyConfig_ = (dir_.Write("system.xml", ""), true);
    CMainApp app_;
    CRegAllDomain page_{app_.State, nullptr};
};

TEST_F(ListCheckPageTest, FillsTheColumnAndTheFreeFilterKeepsTheFreeNames) {
    // Replies are handed out in the order pushed, one to a query, so the three match the three
    // rows loaded below from top to bottom.
    server_.Push(FakeWhoisServer::Reply("Registrar: Taken Registrar\r\n"));
    server_.Push(FakeWhoisServer::Reply("No match for \"FREE.COM\"\r\n"));
    server_.Push(FakeWhoisServer::Reply("Domain Status: pendingDelete\r\nRegistrar: Old\r\n"));
    Load({"taken.com", "free.com", "leaving.com"});
    QSignalSpy finished(&page_, &CRegAllDomain::CheckFinished);
    QTest::mouseClick(Find<QPushButton>("CheckButton"), Qt::LeftButton);
    EXPECT_TRUE(page_.Checking());
    EXPECT_FALSE(Find<QPushButton>("CheckButton")->isEnabled());
    EXPECT_TRUE(Find<QProgressBar>("CheckProgress")->isVisible());
    ASSERT_TRUE(finished.wait(10000));
    // free.com has an empty cell because its reply carries no Registrar line; the pendingDelete
    // name still shows its old one.
    EXPECT_EQ(Column(8), (QStringList{"Taken Registrar", "", "Old"}));
    EXPECT_FALSE(Find<QProgressBar>("CheckProgress")->isVisible());
    EXPECT_TRUE(Find<QPushButton>("CheckButton")->isEnabled());
    EXPECT_EQ(server_.Queries().size(), 3u);

    Find<QComboBox>("ConditionList")->setCurrentText(QString::fromUtf8("可注册"));
    QTest::mouseClick(Find<QPushButton>("FilterButton"), Qt::LeftButton);
    // leaving.com drops out as well: a name pending deletion is still registered and does not
    // count as free.
    EXPECT_EQ(Column(1), QStringList{"free.com"});
}

TEST_F(ListCheckPageTest, CancelEndsTheCheckAtOnce) {
    server_.Push(FakeWhoisServer::Reply("Registrar: R\r\n"));
    // Replaces the fixture's 50, so that after the first answer the next lookup is still held back
    // when the cancel arrives.
    App().State.Settings.Set("lookup_rate_per_server", "1");
    Load({"a.com", "b.com", "c.com", "d.com"});
    QSignalSpy finished(&page_, &CRegAllDomain::CheckFinished);
    QTest::mouseClick(Find<QPushButton>("CheckButton"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Column(8).value(0) == "R"; }, 5000));
    const auto start = std::chrono::steady_clock::now();
    QTest::mouseClick(Find<QPushButton>("CancelCheckButton"), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 900ms);
    EXPECT_EQ(Column(8), (QStringList{"R", "", "", ""}));
    // Blank cells alone would prove little, since the server's default No match reply leaves a
    // cell blank too; one query for four names shows the other three were not asked.
    EXPECT_EQ(server_.Queries().size(), 1u);
}

} // namespace
} // namespace regsniper
