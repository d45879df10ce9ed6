// The "监视列表" tab: the service's states shown read-only while another process owns the
// watcher, and names added, edited and removed when the desktop may change the list.
#include "gui/watch/WatchPage.h"
#include "../shell/ShellFixture.h"
#include "core/platform/ExclusiveLockFile.h"
#include "core/runtime/EventBus.h"
#include "core/watch/WatchOwnerLock.h"
#include "core/watch/WatchStatusFile.h"
#include "gui/watch/WatchListModel.h"
#include "support/FakeRdap.h"
#include "support/Wait.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>

namespace regsniper::test {
namespace {

class WatchPageTest : public ShellTest {
protected:
    // Opens the file anew at each call, so the checks see what was really written and not what a
    // page holds in memory. The check is an EXPECT because gtest's ASSERT macros cannot be used in
    // a function that returns a value.
    std::unique_ptr<WatchStore> Store() {
        std::string error;
        auto store = WatchStore::Open(dir.File(kWatchFileName).string(), error);
        EXPECT_NE(store, nullptr) << error;
        return store;
    }
    QString Cell(WatchPage& page, int row, int column) {
        return page.Model()->data(page.Model()->index(row, column), Qt::DisplayRole).toString();
    }
    // Clears the old selection first, so that the edit or removal that follows acts on this row
    // alone.
    void SelectRow(WatchPage& page, int row) {
        page.Table()->selectionModel()->clearSelection();
        page.Table()->selectRow(row);
    }
};

TEST_F(WatchPageTest, ShowsTheServicesStatesReadOnly) {
    const int64_t now = WallClockMs();
    const std::vector<std::pair<const char*, WatchState>> targets = {
        {"waiting.com", WatchState::Waiting},
        {"polling.com", WatchState::Polling},
        {"armed.com", WatchState::Armed},
        {"firing.com", WatchState::Firing},
        {"won.com", WatchState::Won},
        {"lost.com", WatchState::Lost},
        {"ambiguous.com", WatchState::Ambiguous},
        {"expired.com", WatchState::Expired}};
    auto store = Store();
    WatchSnapshot snapshot;
    for (const auto& [domain, state] : targets) {
        // The names are added to the store without a state, and the eight states go into the
        // snapshot alone. The captions checked below can therefore come only from the status file.
        ASSERT_EQ(store->Add({.Domain = domain, .Budget = "3"}, now), WatchAddStatus::Added);
        WatchTargetRow row;
        row.Domain = domain;
        row.State = state;
        snapshot.Targets.push_back(row);
    }
    // The service knows more than the store says: the polling name's drop and next look-up.
    snapshot.Targets[1].ExpectedDropMs = now + 2 * 86'400'000 + 3'600'000;
    snapshot.Targets[1].NextLookupMs = now + 2000;
    snapshot.Targets[1].Reason = "inside its window";
    snapshot.LoopAlive = true;
    std::string error;
    ASSERT_TRUE(WriteWatchStatus(dir.File(kWatchStatusFileName).string(), snapshot, error))
        << error;
    // The test plays the service by holding the watcher's lock itself. It must be taken before the
    // window is built and kept to the end, or the page could take over the list.
    std::unique_ptr<ExclusiveLockFile> service;
    ASSERT_EQ(TryLockFile(dir.File(kWatchLockFileName).string(), service, error), LockTry::Taken)
        << error;

    MakeWindow();
    QTest::mouseClick(window->Tabs(), Qt::LeftButton, {},
                      window->Tabs()->tabRect(CMainDlg::WatchTab).center());
    WatchPage& page = *window->WatchTabPage();
    ASSERT_EQ(window->VisiblePage(), static_cast<QWidget*>(&page));
    EXPECT_EQ(page.CurrentMode(), WatchPage::Mode::Service);
    EXPECT_TRUE(page.Notice()->text().contains(QString::fromUtf8("只显示它的状态")))
        << page.Notice()->text().toStdString();
    for (QWidget* control : std::initializer_list<QWidget*>{
             page.NamesBox(), page.WindowEdit(), page.BudgetEdit(), page.AddButton(),
             page.RemoveButton(), page.EditButton()}) {
        EXPECT_FALSE(control->isEnabled());
    }

    const char* shown[] = {"等待",   "轮询中",     "已就绪",   "抢注中",
                           "已抢到", "被他人注册", "结果不明", "已过期"};
    // The row count is checked first and ends the test on failure, since the loop below reads
    // eight rows.
    ASSERT_EQ(page.Model()->rowCount(), 8);
    for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(Cell(page, row, WatchListModel::Domain), targets[row].first);
        EXPECT_EQ(Cell(page, row, WatchListModel::State), QString::fromUtf8(shown[row]));
        EXPECT_EQ(Cell(page, row, WatchListModel::Budget), "3");
    }
    EXPECT_TRUE(Cell(page, 1, WatchListModel::Countdown)
                    .contains(QRegularExpression(QString::fromUtf8("^2天 0[01]:\\d\\d:\\d\\d$"))))
        << Cell(page, 1, WatchListModel::Countdown).toStdString();
    EXPECT_FALSE(Cell(page, 1, WatchListModel::NextLookup).isEmpty());
    EXPECT_EQ(Cell(page, 1, WatchListModel::Reason), "inside its window");
    // The first name has no drop time in the store or in the snapshot.
    EXPECT_EQ(Cell(page, 0, WatchListModel::ExpectedDrop), QString::fromUtf8("未知"));

    // Buttons disabled are not the only guard: a click that came through changes nothing.
    page.NamesBox()->setPlainText("new.com");
    page.AddNames();
    SelectRow(page, 0);
    page.RemoveSelected();
    EXPECT_EQ(Store()->List().size(), 8u);
}

TEST_F(WatchPageTest, AddsEditsAndRemovesNames) {
    WatchPage page(App().State, nullptr, false);
    page.show();
    // Nobody holds the watcher's lock here, so the page may change the list.
    EXPECT_NE(page.CurrentMode(), WatchPage::Mode::Service);
    EXPECT_EQ(page.Model()->rowCount(), 0);

    // There is no hour 25, so the window fails to parse. It is checked before a name is stored:
    // the valid first.com beside it is not added either.
    page.WindowEdit()->setText("25:00-26:00");
    page.NamesBox()->setPlainText("first.com");
    QTest::mouseClick(page.AddButton(), Qt::LeftButton);
    EXPECT_TRUE(page.Result()->text().contains(QString::fromUtf8("删除窗口格式不正确")));
    EXPECT_EQ(page.Model()->rowCount(), 0) << "nothing is added with a wrong window";

    page.WindowEdit()->setText("19:00-20:00@+08:00");
    page.BudgetEdit()->setText("12.5");
    // The lines cover each outcome: first.com and Second.COM are added, the latter trimmed and in
    // lower case; "not a domain" is refused; the second first.com is counted as already listed.
    // Empty lines are not counted, which gives 2, 1 and 1.
    page.NamesBox()->setPlainText("first.com\n  Second.COM \nnot a domain\n\nfirst.com\n");
    QTest::mouseClick(page.AddButton(), Qt::LeftButton);
    EXPECT_EQ(page.Result()->text(),
              QString::fromUtf8("已添加 2 个，已在列表中 1 个，不是域名 1 个"));
    EXPECT_TRUE(page.NamesBox()->toPlainText().isEmpty());
    ASSERT_EQ(page.Model()->rowCount(), 2);
    EXPECT_EQ(Cell(page, 1, WatchListModel::Domain), "second.com");
    EXPECT_EQ(Cell(page, 1, WatchListModel::Window), "19:00-20:00@+08:00");
    EXPECT_EQ(Cell(page, 1, WatchListModel::Budget), "12.5");
    EXPECT_EQ(Cell(page, 1, WatchListModel::State), QString::fromUtf8("等待"));

    SelectRow(page, 1);
    // An empty window field on an edit takes the stored window away, as the check on Window shows
    // further down.
    page.WindowEdit()->clear();
    // A budget that is no number is refused with its own message; the next click, with 20, then
    // goes through on the same selected row.
    page.BudgetEdit()->setText("abc");
    QTest::mouseClick(page.EditButton(), Qt::LeftButton);
    EXPECT_TRUE(page.Result()->text().contains(QString::fromUtf8("预算格式不正确")));
    page.BudgetEdit()->setText("20");
    QTest::mouseClick(page.EditButton(), Qt::LeftButton);
    // Read from the file through a second store, so the edit is known to be saved and not just
    // shown in the table.
    const auto edited = Store()->Get("second.com");
    ASSERT_TRUE(edited);
    EXPECT_FALSE(edited->Window.has_value());
    EXPECT_EQ(edited->Budget, "20");
    EXPECT_EQ(Cell(page, 1, WatchListModel::Budget), "20");
    EXPECT_EQ(Store()->Get("first.com")->Budget, "12.5") << "only the selected row";

    SelectRow(page, 0);
    QTest::mouseClick(page.RemoveButton(), Qt::LeftButton);
    ASSERT_EQ(page.Model()->rowCount(), 1);
    EXPECT_EQ(Cell(page, 0, WatchListModel::Domain), "second.com");
    // Removing takes the name out of the table but leaves its entry in the store, marked Removed.
    EXPECT_EQ(Store()->Get("first.com")->State, WatchState::Removed);
}

TEST_F(WatchPageTest, RunsTheWatcherItselfOnceTheServiceHasEnded) {
    FakeRdap rdap;
    // Set up before the page exists, so that a watcher it starts finds the fake server and not a
    // real one.
    rdap.Route(dir.Path());
    rdap.Set("drop.com", RdapAnswer::PendingDelete);
    state.Settings.Set("lookup_source", "rdap");
    ASSERT_TRUE(app.OpenJournal().Ok()); // as the desktop's start does
    std::string error;
    WatchTarget target{.Domain = "drop.com"};
    // The window spans nearly the whole UTC day, so the name counts as inside it at almost any
    // hour the test runs, and the state to expect is polling.
    target.Window = ParseDropWindow("00:00-23:59@Z", error);
    ASSERT_EQ(Store()->Add(target, WallClockMs()), WatchAddStatus::Added);
    std::unique_ptr<ExclusiveLockFile> service;
    // Taken before the page is built, so the page starts out as a mere viewer and looks nothing
    // up.
    ASSERT_EQ(TryLockFile(dir.File(kWatchLockFileName).string(), service, error), LockTry::Taken);

    WatchPage page(app.State);
    EXPECT_EQ(page.CurrentMode(), WatchPage::Mode::Service);
    EXPECT_EQ(rdap.Lookups("drop.com"), 0u) << "the service's names are not looked up twice";

    // Destroying the lock object releases the lock, as the end of the service would. The Refresh
    // after it makes the page try again at once.
    service.reset();
    page.Refresh();
    EXPECT_EQ(page.CurrentMode(), WatchPage::Mode::Running) << page.Notice()->text().toStdString();
    EXPECT_TRUE(page.AddButton()->isEnabled());
    // The watcher works in the background, so each try refreshes the page before reading the cell.
    EXPECT_TRUE(WaitUntil([&] {
        page.Refresh();
        return Cell(page, 0, WatchListModel::State) == QString::fromUtf8("轮询中");
    })) << Cell(page, 0, WatchListModel::State).toStdString();
    EXPECT_GE(rdap.Lookups("drop.com"), 1u);
    std::unique_ptr<ExclusiveLockFile> second;
    // The page must hold the lock by now, so a second attempt on the same file finds it busy. This
    // keeps two watchers from working through one list.
    EXPECT_EQ(TryLockFile(dir.File(kWatchLockFileName).string(), second, error), LockTry::Busy)
        << "a service started now finds the desktop owning the list";
}

} // namespace
} // namespace regsniper::test
