// The history tab's unclear orders: the ambiguous and queued orders of the journal with their
// domain, interface, run, time and state, marked by hand or looked up (off the GUI thread) and
// resolved as `orders resolve` does.
#include "gui/history/UnclearOrdersPanel.h"
#include "../shell/ShellFixture.h"
#include "core/history/HistoryText.h"
#include "gui/history/HistoryPage.h"
#include "gui/history/UnclearOrdersModel.h"
#include "support/FakeWhoisServer.h"
#include "support/TestJournal.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>

using namespace regsniper;
using namespace regsniper::test;
using namespace std::chrono_literals;

namespace {

// Each test starts with four orders, each with a different outcome, recorded before the window is
// built and its history tab opened on the unclear orders section. The tests then act on the
// panel's buttons and compare both the list and the journal behind it, since a resolved order must
// leave the first and keep its resolution in the second.
class UnclearOrdersPanelTest : public ShellTest {
protected:
    TestJournal journal{state};

    void SetUp() override {
        Order("settled.com", OrderState::Success);
        Order("failed.com", OrderState::Failure);
        Order("cut.com", OrderState::Ambiguous);
        Order("queue.com", OrderState::Queued);
        ApiInfo api;
        api.InterFaceName = "one";
        // The look-up test depends on this name: a WHOIS answer naming this registrar makes the
        // order count as won.
        api.Options.RegistrarName = "Example Registrar";
        state.InterfaceList = {api};
        MakeWindow();
        QTest::mouseClick(window->Tabs(), Qt::LeftButton, {},
                          window->Tabs()->tabRect(CMainDlg::HistoryTab).center());
        HistoryPage* page = window->HistoryTabPage();
        page->Sections()->setCurrentWidget(Panel());
        ASSERT_TRUE(Panel()->isVisible());
    }

    // Writes an open entry first, whose id comes back through the argument, and then sets its
    // outcome. A failed ASSERT here leaves only this helper, and SetUp goes on.
    void Order(const std::string& domain, OrderState outcome) {
        int64_t id = 0;
        ASSERT_TRUE(
            journal.Store()
                .WriteOpen({.Domain = domain, .Interface = "one", .Run = 7, .Attempt = 2}, id)
                .Ok());
        ASSERT_TRUE(journal.Store().SetOutcome(id, {.State = outcome}).Ok());
    }

    UnclearOrdersPanel* Panel() { return window->HistoryTabPage()->UnclearOrders(); }
    QString Cell(int row, int column) {
        UnclearOrdersModel* model = Panel()->Model();
        return model->data(model->index(row, column), Qt::DisplayRole).toString();
    }
    std::vector<QString> Domains() {
        std::vector<QString> domains;
        for (int row = 0; row < Panel()->Model()->rowCount(); ++row) {
            domains.push_back(Cell(row, UnclearOrdersModel::Domain));
        }
        return domains;
    }
    // Replaces any earlier selection, and the Rows flag widens the one index to its whole row.
    void Select(int row) {
        Panel()->Table()->selectionModel()->select(Panel()->Model()->index(row, 0),
                                                   QItemSelectionModel::ClearAndSelect |
                                                       QItemSelectionModel::Rows);
    }
    // None stands both for an order not yet resolved and for a domain with no order at all, so a
    // test that expects None should name a domain from SetUp.
    OrderResolution ResolutionOf(const std::string& domain) {
        const auto rows = journal.Rows(domain);
        return rows.empty() ? OrderResolution::None : rows.front().Resolution;
    }
};

} // namespace

TEST_F(UnclearOrdersPanelTest, ListsOnlyTheUnclearOrdersWithTheirFacts) {
    // queue.com was written last in SetUp, so it is row 0 and cut.com row 1, here and in the other
    // tests.
    ASSERT_EQ(Domains(), (std::vector<QString>{"queue.com", "cut.com"})) << "newest first";
    EXPECT_EQ(Cell(0, UnclearOrdersModel::State), QString::fromUtf8("处理中"));
    EXPECT_EQ(Cell(1, UnclearOrdersModel::State), QString::fromUtf8("结果不明"));
    EXPECT_EQ(Cell(1, UnclearOrdersModel::Interface), "one");
    EXPECT_EQ(Cell(1, UnclearOrdersModel::Run), "snipe 7");
    EXPECT_EQ(Cell(1, UnclearOrdersModel::Time),
              QString::fromStdString(LocalTimeText(journal.Rows("cut.com").front().CreatedMs)));
}

TEST_F(UnclearOrdersPanelTest, MarkingByHandResolvesTheSelectedDomainOnly) {
    QTest::mouseClick(Panel()->MarkButton(OrderResolution::Lost), Qt::LeftButton);
    EXPECT_EQ(Domains().size(), 2u) << "nothing selected, nothing marked";

    Select(0); // queue.com
    QTest::mouseClick(Panel()->MarkButton(OrderResolution::Retry), Qt::LeftButton);
    EXPECT_EQ(ResolutionOf("queue.com"), OrderResolution::Retry);
    EXPECT_EQ(ResolutionOf("cut.com"), OrderResolution::None);
    // The marked order leaves the list at once, so cut.com moves up to row 0.
    EXPECT_EQ(Domains(), std::vector<QString>{"cut.com"});
    EXPECT_EQ(Panel()->StatusLabel()->text(), QString::fromUtf8("queue.com：仍可注册"));
}

// Without a selection every listed domain is looked up. The first answer comes in two parts a
// while apart: the page stays in the user's hands meanwhile.
TEST_F(UnclearOrdersPanelTest, TheLookUpRunsOffTheGuiThreadAndResolvesWhatItCan) {
    // The default reply closes the connection without an answer, and it falls to cut.com because
    // queue.com, first in the list, uses up the single pushed reply.
    FakeWhoisServer whois(FakeWhoisServer::Close());
    // The registrar is in the second part, 2 seconds after the first, so the look-up is still
    // under way while the checks right after the click run.
    whois.Push(FakeWhoisServer::Split("Domain Name: QUEUE.COM\r\n",
                                      "Registrar: EXAMPLE REGISTRAR, INC.\r\n"
                                      "Creation Date: 2027-01-04T00:00:00Z\r\n",
                                      2s));
    state.Settings.Set("lookup_source", "whois");
    state.Settings.Set("whois_server", "127.0.0.1");
    state.Settings.Set("whois_port", std::to_string(whois.Port()));
    QSignalSpy resolved(Panel(), &UnclearOrdersPanel::Resolved);
    QTest::mouseClick(Panel()->ResolveButton(), Qt::LeftButton);
    EXPECT_FALSE(Panel()->ResolveButton()->isEnabled()) << "the click returned before the answer";
    EXPECT_EQ(Panel()->StatusLabel()->text(), QString::fromUtf8("正在查询……"));

    ASSERT_TRUE(resolved.wait(30000));
    EXPECT_TRUE(Panel()->ResolveButton()->isEnabled());
    // Example Registrar from the interface matches EXAMPLE REGISTRAR, INC. in the reply although
    // case and ending differ.
    EXPECT_EQ(ResolutionOf("queue.com"), OrderResolution::Won);
    EXPECT_EQ(ResolutionOf("cut.com"), OrderResolution::None) << "no answer: it stays";
    EXPECT_EQ(Domains(), std::vector<QString>{"cut.com"});
    const QString said = Panel()->StatusLabel()->text();
    // The label reports both domains looked up, the one that stays listed included, each with its
    // reason.
    EXPECT_TRUE(said.startsWith(QString::fromUtf8("queue.com：已抢到（registered to EXAMPLE")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QString::fromUtf8("cut.com：未查明（no answer")))
        << said.toStdString();
}
