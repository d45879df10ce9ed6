// The batch page driven through its controls and menus: the import box, the filter group, the
// two list views with their context menus, and a batch run against a registrar on 127.0.0.1.
#include "gui/batch/CRegAllDomain.h"
#include "app/CMainApp.h"
#include "core/batch/AllDomainsList.h"
#include "core/batch/BatchEngine.h"
#include "core/batch/DeletedList.h"
#include "gui/batch/ClxEdit.h"
#include "gui/shell/EngineEventRelay.h"
#include "support/FakeFileServer.h"
#include "support/FakeRegistrar.h"
#include "support/TestWorkDir.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <filesystem>

#include <ctime>
#include <memory>

namespace regsniper {
namespace {

using test::FakeFileServer;
using test::FakeRegistrar;
using test::FakeReply;
using test::ScopedMessageRecorder;
using test::TestWorkDir;
using Messages = std::vector<std::string>;

// Fixture that gives each test a work folder, an application and a visible batch page. Its helpers
// act through the widgets, found by object name, and the tests then compare the views, the
// recorded messages and the application state. A helper that uses ASSERT leaves only itself on
// failure, so the test body carries on after it.
class BatchPageTest : public ::testing::Test {
protected:
    void SetUp() override { MakePage(); }
    // Runs before the members are destroyed, also when a fatal assertion ended the test with a
    // batch still going: the workers must be gone before the state they work on is.
    void TearDown() override {
        StopBatch(State());
        WaitForBatchThreads(State());
    }

    // Can be called again in a test to build a page that reads changed settings. The new page is
    // constructed before the assignment destroys the old one, so both exist for a moment on the
    // same state.
    void MakePage() {
        page_ = std::make_unique<CRegAllDomain>(State(), nullptr);
        page_->show();
    }
    static AppState& State() { return App().State; }
    // Looks a widget up by type and object name, so renaming a control on the page breaks the
    // tests here. A miss is recorded with the name and returns null; it does not stop the test.
    template <class W> W* Find(const QString& name) const {
        auto* widget = page_->findChild<W*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    QTableView* AllView() const { return Find<QTableView>("AllDomainsView"); }
    QTableView* PendingView() const { return Find<QTableView>("PendingView"); }
    ClxEdit* Box() const { return Find<ClxEdit>("ImportBox"); }
    // Sends a real press and release to the widget, so a disabled button does not react.
    // QAbstractButton covers the check boxes as well as the push buttons.
    void Click(const QString& name) const {
        QTest::mouseClick(Find<QAbstractButton>(name), Qt::LeftButton);
    }
    // Handles the events already queued and returns without waiting. What a worker thread or a
    // server has still to deliver needs QTest::qWaitFor instead.
    void Settle() const { QCoreApplication::processEvents(); }

    // AllDomains as an import leaves it: the filter (All, 0) and the view refreshed.
    void Load(std::initializer_list<const char*> domains) {
        // The table is filled directly, not through the import box, so case and duplicates stay as
        // written. Tests rely on this to have "Abc.com" beside "abc.com", or "a.com" twice.
        DomainTable table;
        for (const char* domain : domains) {
            table.AppendDomain(domain);
        }
        // Replaces the whole of AllDomains but leaves the pending list as it was, which lets a
        // test load a second list while earlier domains stay pending.
        InstallDomains(State(), std::move(table));
        Settle();
    }
    // Reads the display text from the model, not from painted cells, so rows scrolled out of sight
    // are included.
    static QStringList Column(QTableView* view, int column) {
        QStringList cells;
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            cells << view->model()->index(row, column).data().toString();
        }
        return cells;
    }
    QStringList Shown() const { return Column(AllView(), 1); }
    QStringList Pending() const { return Column(PendingView(), 1); }

    // A right-click on `view` with the selection mark on `row` (-1: no mark), the selection left
    // as it is; the menu that opened, or nullptr.
    QMenu* RightClick(QTableView* view, int row, const char* menuName) {
        // NoUpdate moves the current index without touching the selection. A test can therefore
        // put the mark inside or outside the selected rows, and an invalid index takes the mark
        // away.
        view->selectionModel()->setCurrentIndex(
            row < 0 ? QModelIndex() : view->model()->index(row, 1), QItemSelectionModel::NoUpdate);
        // The click lands on the same point whatever `row` is, so the row a command acts on has to
        // come from the mark and not from the mouse position.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                view->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(view->viewport(), &event);
        // The menu has to open without a nested event loop, or sendEvent would not return while it
        // is up. A menu object may remain from an earlier click, so finding one is not enough: it
        // must also be visible.
        auto* menu = page_->findChild<QMenu*>(menuName);
        return menu != nullptr && menu->isVisible() ? menu : nullptr;
    }
    void Choose(QMenu* menu, const char* item) {
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            if (action->text() == QString::fromUtf8(item)) {
                // Triggering an action from code does not close its menu. It is hidden first so
                // that a later RightClick cannot take this one for a newly opened menu.
                menu->hide();
                action->trigger();
                Settle();
                return;
            }
        }
        FAIL() << "no menu item " << item;
    }
    void AllMenu(int row, const char* item) {
        Choose(RightClick(AllView(), row, "AddRegisterMenu"), item);
    }
    void PendingMenu(int row, const char* item) {
        Choose(RightClick(PendingView(), row, "BatchQueryMenu"), item);
    }
    // Presses the import button and returns when the page no longer reports an import, for at most
    // ten seconds. An import refused at once passes the wait immediately; the last Settle lets
    // queued view updates through.
    void Import() {
        Click("ImportButton");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page_->Importing(); }, 10000));
        Settle();
    }

    // The order of these members matters, as they are built from top to bottom. The empty
    // system.xml has to be written before app_ is constructed, and the journal can be opened only
    // after it. page_ comes last and so is destroyed first, while the application it refers to
    // still exists.
    TestWorkDir dir_;
    // The comma expression runs the write during member initialisation and then yields true; the
    // bool exists only to give the write its place in the order.
    bool emptyConfig_ = (dir_.Write("system.xml", ""), true);
    ScopedMessageRecorder messages_;
    CMainApp app_;
    bool journal_ = app_.OpenJournal().Ok();
    std::unique_ptr<CRegAllDomain> page_;
};

TEST_F(BatchPageTest, ListViewsHaveTheirColumnsAndIdsFromZero) {
    const auto titles = [](QTableView* view) {
        QStringList out;
        for (int c = 0; c < view->model()->columnCount(); ++c) {
            out << view->model()->headerData(c, Qt::Horizontal).toString();
        }
        return out;
    };
    EXPECT_EQ(titles(PendingView()), QString::fromUtf8("ID,域名,次数,状态").split(','));
    EXPECT_EQ(titles(AllView()),
              QString::fromUtf8("ID,域名,收录,反链,权重,PR,备案,年龄,注册状态").split(','));
    // The repeated "a.com" must give two rows with ids of their own: the list does not merge
    // duplicates, and the ids count rows from 0.
    Load({"a.com", "a.com", "b.net"});
    EXPECT_EQ(Column(AllView(), 0), (QStringList{"0", "1", "2"}));
    EXPECT_EQ(Shown(), (QStringList{"a.com", "a.com", "b.net"}));
    EXPECT_EQ(AllView()->columnWidth(0), 40);
    EXPECT_EQ(AllView()->columnWidth(1), 100);
}

TEST_F(BatchPageTest, NoMenuWithoutASelectionMark) {
    Load({"a.com"});
    EXPECT_EQ(RightClick(AllView(), -1, "AddRegisterMenu"), nullptr);
    EXPECT_EQ(RightClick(PendingView(), -1, "BatchQueryMenu"), nullptr);
    // The same click with a mark on row 0 does open the menu, which shows that the two nulls above
    // come from the missing mark and not from a wrong menu name.
    QMenu* menu = RightClick(AllView(), 0, "AddRegisterMenu");
    ASSERT_NE(menu, nullptr);
    QStringList items;
    for (QAction* action : menu->actions()) {
        items << action->text();
    }
    EXPECT_EQ(items, QString::fromUtf8(
                         "添至注册列表>>|全部添加|删除选择域名<<|清空域名列表<<|检查注册状态")
                         .split('|'));
    menu->hide();
}

TEST_F(BatchPageTest, AddingAPendingDomainTwiceSaysSoAndLeavesTheListAlone) {
    Load({"Abc.com", "abc.com", "x.org"});
    AllMenu(0, "添至注册列表>>");
    AllMenu(1, "添至注册列表>>"); // differs only in case: another domain
    EXPECT_EQ(Pending(), (QStringList{"Abc.com", "abc.com"}));
    // Row 0 is already pending, so nothing is added and one message names the domain. The whole
    // message list is compared, which also proves that the two earlier additions were silent.
    AllMenu(0, "添至注册列表>>");
    EXPECT_EQ(messages_.Texts(), Messages{"域名Abc.com已经存在在注册列表中"});
    EXPECT_EQ(Pending(), (QStringList{"Abc.com", "abc.com"}));
    EXPECT_EQ(Column(PendingView(), 0), (QStringList{"0", "1"}));
}

TEST_F(BatchPageTest, EachListsCommandsLeaveTheOtherListAlone) {
    Load({"a.com", "b.com", "c.com"});
    AllMenu(0, "添至注册列表>>");
    AllMenu(2, "添至注册列表>>");

    // Row 0 of the pending list is a.com, and c.com moves up into its place. The full list keeps
    // all three names, since pending rows are not tied to its rows.
    PendingMenu(0, "删除当前域名");
    EXPECT_EQ(Pending(), QStringList{"c.com"});
    EXPECT_EQ(Shown(), (QStringList{"a.com", "b.com", "c.com"}));

    AllMenu(1, "清空域名列表<<");
    EXPECT_TRUE(Shown().isEmpty());
    // The state is checked besides the view, because an empty view could also come from a filter
    // that hides everything.
    EXPECT_EQ(State().AllDomains.size(), 0u);
    EXPECT_EQ(Pending(), QStringList{"c.com"});

    Load({"d.com"});
    PendingMenu(0, "清空域名列表");
    EXPECT_TRUE(Pending().isEmpty());
    EXPECT_EQ(Shown(), QStringList{"d.com"});
    EXPECT_TRUE(messages_.Texts().empty());
}

TEST_F(BatchPageTest, DeletingADomainFiltersAgainWithTheLengthsTheEditsShowNow) {
    Load({"a.com", "abcdef.com", "abcdefghij.com", "x.cn"});
    Find<QLineEdit>("MaxLengthEdit")->setText("10"); // typed, not yet applied by "筛选"
    EXPECT_EQ(Shown().size(), 4);
    // Deletes abcdef.com and filters again with the typed limit of 10. abcdefghij.com, 14
    // characters with its suffix, disappears from the view but stays in AllDomains, so two rows
    // are shown while three domains are held.
    AllMenu(1, "删除选择域名<<");
    EXPECT_EQ(Shown(), (QStringList{"a.com", "x.cn"}));
    EXPECT_EQ(State().MaxLength, 10);
    EXPECT_EQ(State().AllDomains.size(), 3u);
}

TEST_F(BatchPageTest, FilterGroupRunsTheConditionAndTheSuffixBoxesKeepTheirRules) {
    Load({"a.com", "b.net", "c.cn"});
    Click("Suffix_COM"); // "全部" still ticked: every suffix passes
    EXPECT_EQ(State().SuffixCOM, 0);
    EXPECT_TRUE(Find<QCheckBox>(QString::fromUtf8("Suffix_全部"))->isChecked());
    // Unticking "全部" must leave no suffix box ticked, so that the click on .net below makes it the
    // only suffix allowed and b.net the only row.
    Click(QString::fromUtf8("Suffix_全部"));
    for (QCheckBox* box : page_->findChildren<QCheckBox*>()) {
        EXPECT_FALSE(box->isChecked()) << box->text().toStdString();
    }
    Click("Suffix_NET");
    Click("FilterButton");
    Settle();
    EXPECT_EQ(Shown(), QStringList{"b.net"});

    auto* condition = Find<QComboBox>("ConditionList");
    // Fatal on a wrong count, so that the entry at index 6 is read only when it exists. The
    // position is pinned along with the text.
    ASSERT_EQ(condition->count(), 7);
    EXPECT_EQ(condition->itemText(6), QString::fromUtf8("可注册"));
    EXPECT_EQ(Find<QLineEdit>("ThresholdEdit")->text(), "0");

    // Showing the page again brings the controls up to the state.
    State().MinLength = 3;
    State().SuffixAll = 1;
    page_->hide();
    page_->show();
    EXPECT_EQ(Find<QLineEdit>("MinLengthEdit")->text(), "3");
    EXPECT_TRUE(Find<QCheckBox>(QString::fromUtf8("Suffix_全部"))->isChecked());
}

TEST_F(BatchPageTest, ImportBoxKeepsWhatIsTypedAndPastedAndClearsThePromptOnFocus) {
    EXPECT_NE(Box()->BoxText().find("输入域名：\r\n"), std::string::npos);
    // Qt gives keyboard focus only in an active window. Without the wait setFocus might send no
    // focus event, and the prompt would still be in the box.
    page_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page_.get()));
    Box()->setFocus();
    EXPECT_EQ(Box()->BoxText(), "");
    QTest::keyClicks(Box(), "ABC.Com");
    QTest::keyClick(Box(), Qt::Key_Return);
    QApplication::clipboard()->setText("XYZ.NET");
    Box()->paste();
    // The box keeps the case as entered and gives the Return key back as "\r\n". Lower case comes
    // in only with the import.
    EXPECT_EQ(Box()->BoxText(), "ABC.Com\r\nXYZ.NET");
    Import();
    EXPECT_EQ(Shown(), (QStringList{"abc.com", "xyz.net"})); // domains lower-cased on import
}

TEST_F(BatchPageTest, AMixedCasePathTypedIntoTheBoxIsOpened) {
    std::filesystem::create_directories(dir_.File("Lists"));
    // The path has capitals in its folder, name and extension. On a case-sensitive file system, a
    // box or import that lowered the typed text before opening the file would not find it.
    dir_.Write("Lists/Mixed.TXT", "First.COM\r\n");
    page_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page_.get()));
    Box()->setFocus();
    QTest::keyClicks(Box(), QString::fromStdString(dir_.File("Lists/Mixed.TXT").string()));
    Import();
    EXPECT_EQ(Shown(), QStringList{"first.com"});
    EXPECT_TRUE(messages_.Texts().empty());
}

TEST_F(BatchPageTest, ImportWithThePromptStillThereEmptiesTheBoxAndSaysSo) {
    Load({"kept.com"});
    // Nothing was typed and the box never had focus, so the prompt is still its text. The import
    // is refused with a message, the box is emptied, and the list loaded before must survive.
    Import(); // the box still holds the prompt
    EXPECT_EQ(messages_.Texts(), Messages{"需要清空默认说明文字"});
    EXPECT_EQ(Box()->BoxText(), "");
    EXPECT_EQ(Shown(), QStringList{"kept.com"});
}

TEST_F(BatchPageTest, AFileDroppedOnTheBoxIsNamedThereAndImportedByTheButton) {
    dir_.Write("list.txt", "Mixed.COM\r\n\r\nsecond.net\n");
    // The file mixes "\r\n" and "\n" line ends and holds an empty line; two records must come out,
    // not three.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(dir_.File("list.txt").string()))});
    const QPoint at = Box()->viewport()->rect().center();
    // Drag events go to the viewport, as that is the widget Qt delivers them to in a scroll area.
    // The enter event comes before the drop, as in a real drag, and `mime` has to outlive both
    // because the events only point to it.
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Box()->viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Box()->viewport(), &drop);
    EXPECT_EQ(Box()->BoxText(), dir_.File("list.txt").string());
    EXPECT_TRUE(Shown().isEmpty()); // nothing is read until "导入"

    Import();
    EXPECT_EQ(Shown(), (QStringList{"mixed.com", "second.net"})); // domains in lower case
    EXPECT_TRUE(messages_.Texts().empty());
}

TEST_F(BatchPageTest, ARunShowsEachVerdictInThePendingRowAndARefreshKeepsIt) {
    FakeRegistrar registrar(FakeRegistrar::Tls::None);
    registrar.SetReply(FakeReply::Text("result: OK-first"));
    // The server answers "OK-first" on every path, while each interface waits for its own name
    // after "OK-". Only the first one can therefore succeed, and a verdict judged by another
    // interface's text would show.
    for (const char* name : {"first", "second", "third"}) {
        ApiInfo api;
        api.InterFaceName = name;
        api.CommonUrl = registrar.Url(std::string("/") + name + "?d=$DOMAIN$");
        api.SuccessValue = std::string("OK-") + name;
        api.FailureValue = "refused";
        State().InterfaceList.push_back(api);
    }
    State().BatchInterval = 20;
    Load({"abc.com"});
    AllMenu(0, "添至注册列表>>");

    Click("StartButton");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Column(PendingView(), 3).value(0).contains(QString::fromUtf8("*成功*")); },
        10000));
    // Attempts are numbered from 0, so a row that succeeded at its first try shows "0" here and
    // "第0次" in its line.
    EXPECT_EQ(Column(PendingView(), 2).value(0), "0");
    EXPECT_EQ(Column(PendingView(), 3).value(0).toStdString(),
              "|abc.com|*成功*|第0次抢注|使用接口:first|结果|result: OK-first\r\n:|");
    // The only pending domain has succeeded: the next pass launches nothing and the run ends
    // by itself, without a message.
    ASSERT_TRUE(QTest::qWaitFor([&] { return State().BatchRunning == 0; }, 10000));
    // The running flag drops before the threads are sure to have finished. They are waited for,
    // and their queued events handled, before the requests are counted, so a late extra request
    // would not be missed.
    ASSERT_TRUE(WaitForBatchThreads(State()));
    Settle();
    ASSERT_EQ(registrar.RequestCount(), 1u); // a success ends the row's attempts
    EXPECT_EQ(registrar.Requests()[0].Target, "/first?d=abc.com");
    EXPECT_TRUE(messages_.Texts().empty());

    // The verdicts belong to the domain: adding another row (a refresh) keeps the success line.
    Load({"def.com"});
    // The second Load replaced the full list, so row 0 is now def.com. It joins as the second
    // pending row, with its count and state cells still empty.
    AllMenu(0, "添至注册列表>>");
    EXPECT_EQ(Column(PendingView(), 2), (QStringList{"0", ""}));
    EXPECT_EQ(Column(PendingView(), 3).value(0).toStdString(),
              "|abc.com|*成功*|第0次抢注|使用接口:first|结果|result: OK-first\r\n:|");
    EXPECT_EQ(Column(PendingView(), 3).value(1), "");
}

TEST_F(BatchPageTest, PauseHoldsTheRunUntilStartAndTheSettingsItemAsksForTheInterfacePage) {
    QSignalSpy settings(page_.get(), &CRegAllDomain::InterfaceSettingsRequested);
    // A pending domain is needed even though no run is wanted: the pending list opens its menu
    // only with a mark on a row.
    Load({"a.com"});
    AllMenu(0, "添至注册列表>>");
    PendingMenu(0, "暂停批量查询");
    EXPECT_EQ(State().BatchPaused, 1);
    PendingMenu(0, "开始批量注册"); // no interfaces: the run ends at once with its message
    EXPECT_EQ(State().BatchPaused, 0);
    ASSERT_TRUE(WaitForBatchThreads(State()));
    EXPECT_EQ(messages_.Texts(), Messages{"没有接口"});
    PendingMenu(0, "注册接口设置");
    EXPECT_EQ(settings.count(), 1);
}

TEST_F(BatchPageTest, DownloadControlsShowOnlyWithAListServerAndFetchTheChosenDay) {
    EXPECT_FALSE(Find<QPushButton>("FetchButton")->isVisible());
    EXPECT_FALSE(Find<QComboBox>("DayList")->isVisible());

    FakeFileServer files;
    const std::string date = *DeletedListDateFor("明天", std::time(nullptr));
    std::string list;
    for (int i = 0; i < 100; ++i) {
        list += "deleted" + std::to_string(i) + ".com\r\n";
    }
    files.Serve("/" + DeletedListFileName(date), list);
    // The page built in SetUp has no list server and hides these controls. The setting is
    // therefore stored first and a new page made, which shows them.
    State().Settings.Set("deleted_list_server", files.Url("/"));
    MakePage();
    EXPECT_TRUE(Find<QPushButton>("FetchButton")->isVisible());
    auto* days = Find<QComboBox>("DayList");
    EXPECT_TRUE(days->isVisible());
    EXPECT_EQ(days->currentText(), QString::fromUtf8("今天"));
    // The box starts on "今天", so another day is picked to show that the choice decides which file
    // is fetched. The server offers only the file named for tomorrow's date.
    days->setCurrentIndex(days->findText(QString::fromUtf8("明天")));
    Click("FetchButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shown().size() == 100; }, 10000));
    EXPECT_EQ(Shown().first(), "deleted0.com");
    EXPECT_EQ(State().DeletedListDate, date);
    EXPECT_TRUE(messages_.Texts().empty());
}

// Results at a glance: the summary line counts the verdicts live, each state cell is coloured by
// its verdict and tells its whole line as a tip.
TEST_F(BatchPageTest, SummaryCountsTheVerdictsAndTheCellsShowThemAtAGlance) {
    FakeRegistrar registrar(FakeRegistrar::Tls::None);
    // The reply depends on the domain in the request, not on the order of arrival: win.com gets
    // the success text, lose.com the failure text, and maybe.com "busy", which matches neither and
    // so counts as unknown.
    registrar.SetScript([](const test::RecordedRequest& request, size_t) {
        const std::string& target = request.Target;
        return FakeReply::Text(target.find("win.com") != std::string::npos    ? "OK"
                               : target.find("lose.com") != std::string::npos ? "refused"
                                                                              : "busy");
    });
    ApiInfo api;
    api.InterFaceName = "only";
    api.CommonUrl = registrar.Url("/reg?d=$DOMAIN$");
    api.SuccessValue = "OK";
    api.FailureValue = "refused";
    State().InterfaceList.push_back(api);
    State().BatchInterval = 0;
    Load({"win.com", "lose.com", "maybe.com"});
    for (int row = 0; row < 3; ++row) {
        AllMenu(row, "添至注册列表>>");
    }
    auto* summary = Find<QLabel>("PendingSummary");
    EXPECT_EQ(summary->text(), QString::fromUtf8("成功 0 · 失败 0 · 未知 0 · 未开始 3"));

    page_->StartBatch();
    const QString done = QString::fromUtf8("成功 1 · 失败 1 · 未知 1 · 未开始 0");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The totals alone are not enough: the third row's cell must also have lost its "开始"
            // text, so that its final line and colour are what the checks below read.
            return summary->text() == done &&
                   !Column(PendingView(), 3).value(2).contains(QString::fromUtf8("开始"));
        },
        10000))
        << summary->text().toStdString();
    StopBatch(State());
    const QAbstractItemModel* model = PendingView()->model();
    // The checks compare colour channels instead of exact values, so a shade may change as long as
    // success stays greener than red, failure redder than green, and unknown has the two equal.
    const auto ground = [&](int row) {
        return model->index(row, 3).data(Qt::BackgroundRole).value<QBrush>().color();
    };
    EXPECT_GT(ground(0).green(), ground(0).red()) << "success is green";
    EXPECT_GT(ground(1).red(), ground(1).green()) << "failure is red";
    EXPECT_EQ(ground(2).red(), ground(2).green()) << "unknown is grey";
    EXPECT_EQ(model->index(1, 3).data(Qt::ToolTipRole), model->index(1, 3).data());
}

// The menus act on every selected row; "全部添加" takes every row the filter shows, and of
// several domains those already pending are counted in one message, not one box each.
TEST_F(BatchPageTest, MenusActOnEverySelectedRowAndAddAllTakesTheFilteredList) {
    Load({"a.com", "b.com", "c.com", "d.com", "e.net"});
    // Starts from an empty selection and adds whole rows one by one. The mark is set later by
    // RightClick, which leaves this selection alone.
    const auto select = [](QTableView* view, std::initializer_list<int> rows) {
        view->clearSelection();
        for (int row : rows) {
            view->selectionModel()->select(view->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    };
    select(AllView(), {0, 2});
    AllMenu(2, "添至注册列表>>");
    EXPECT_EQ(Pending(), (QStringList{"a.com", "c.com"}));

    // A mark outside the selection: the menu acts on the marked row alone.
    select(AllView(), {0, 2});
    AllMenu(3, "添至注册列表>>");
    EXPECT_EQ(Pending(), (QStringList{"a.com", "c.com", "d.com"}));
    EXPECT_TRUE(messages_.Texts().empty());

    Click(QString::fromUtf8("Suffix_全部"));
    Click("Suffix_COM");
    Click("FilterButton");
    ASSERT_EQ(Shown(), (QStringList{"a.com", "b.com", "c.com", "d.com"}));
    // Four rows are shown and three of them are already pending. Only b.com is added, at the end
    // and not in list order, and the single message counts 1 added and 3 passed over.
    AllMenu(0, "全部添加");
    EXPECT_EQ(Pending(), (QStringList{"a.com", "c.com", "d.com", "b.com"}));
    EXPECT_EQ(messages_.Texts(), Messages{"已添加 1 个域名，3 个已在注册列表中或不是可注册的域名"});

    // Pending rows 1 and 3 are c.com and b.com. Removing them together must not let the first
    // removal shift the second to another row; a.com and d.com remain.
    select(PendingView(), {1, 3});
    PendingMenu(3, "删除当前域名");
    EXPECT_EQ(Pending(), (QStringList{"a.com", "d.com"}));

    select(AllView(), {1, 2});
    AllMenu(1, "删除选择域名<<");
    EXPECT_EQ(Shown(), (QStringList{"a.com", "d.com"}));
    EXPECT_EQ(State().AllDomains.size(), 3u); // e.net, hidden by the filter, stays
}

// The progress line shows where the running batch stands and goes with its end; the pause button
// says "继续" while the run is held. A long interval keeps the first launch on screen.
TEST_F(BatchPageTest, ProgressLineAndPauseButtonFollowTheRun) {
    FakeRegistrar registrar(FakeRegistrar::Tls::None);
    registrar.SetReply(FakeReply::Text("busy"));
    ApiInfo api;
    api.InterFaceName = "only";
    api.CommonUrl = registrar.Url("/reg?d=$DOMAIN$");
    api.SuccessValue = "OK";
    State().InterfaceList.push_back(api);
    State().BatchInterval = 60'000;
    Load({"a.com", "b.com", "c.com"});
    AllMenu(0, "全部添加");
    auto* line = Find<QLabel>("BatchProgress");
    auto* pause = Find<QPushButton>("PauseButton");
    EXPECT_FALSE(line->isVisible());
    EXPECT_FALSE(pause->isEnabled());

    Click("StartButton");
    // Pass and domain are both counted from 1. The first launch of three domains reads "第 1/3",
    // and the long interval holds it there until the check has seen it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return line->isVisible() &&
                   line->text() == QString::fromUtf8("第 1/99999 轮 · 第 1/3 个域名");
        },
        10000))
        << line->text().toStdString();
    EXPECT_TRUE(pause->isEnabled());
    EXPECT_EQ(pause->text(), QString::fromUtf8("暂停"));

    Click("PauseButton");
    EXPECT_EQ(State().BatchPaused, 1);
    EXPECT_EQ(pause->text(), QString::fromUtf8("继续"));
    // The same button resumes, so the flag and the caption must change together on each click.
    Click("PauseButton");
    EXPECT_EQ(State().BatchPaused, 0);
    EXPECT_EQ(pause->text(), QString::fromUtf8("暂停"));
    // The menu's pause shows on the button too; the start button resumes.
    PendingMenu(0, "暂停批量查询");
    EXPECT_EQ(pause->text(), QString::fromUtf8("继续"));
    Click("StartButton");
    EXPECT_EQ(State().BatchPaused, 0);
    EXPECT_EQ(pause->text(), QString::fromUtf8("暂停"));

    // The pause button is disabled at once, while the progress line goes only when the end of the
    // run reaches the page, hence the wait for the line alone.
    Click("StopButton");
    EXPECT_FALSE(pause->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !line->isVisible(); }, 10000));
}

// The line follows the launches of the current run only: a stopped run's late events and the
// snipe's events leave it alone.
TEST_F(BatchPageTest, ProgressLineReadsTheCurrentRunsLaunches) {
    auto* line = Find<QLabel>("BatchProgress");
    auto* relay = page_->findChild<EngineEventRelay*>();
    ASSERT_NE(relay, nullptr);
    QSignalSpy received(relay, &EngineEventRelay::Received);
    // Each event as the engines send it, through the bus; back when the page has read it.
    const auto send = [&](EngineEvent event) {
        // Waits until the relay has passed on one event more than before. Without this, the checks
        // that the line is unchanged could pass simply because the event had not arrived yet.
        const qsizetype before = received.count();
        State().Events.Emit(std::move(event));
        ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() > before; }, 10000));
    };
    const auto started = [](uint64_t run, EngineKind engine) {
        RunStarted event;
        event.Run = run;
        event.Engine = engine;
        event.DomainCount = 4;
        event.Passes = 5;
        return event;
    };
    const auto launched = [](uint64_t run, BatchPlace place) {
        AttemptLaunched event;
        event.Run = run;
        event.Place = place;
        return event;
    };
    const auto ended = [](uint64_t run) {
        RunEnded event;
        event.Run = run;
        event.Engine = EngineKind::Batch;
        return event;
    };
    // With 4 domains and 5 passes announced but nothing launched, the line starts at pass 1 and
    // domain 0.
    send(started(7, EngineKind::Batch));
    EXPECT_EQ(line->text(), QString::fromUtf8("第 1/5 轮 · 第 0/4 个域名"));
    // The place reads as pass 2, domain 3 of 4, while the total of 5 passes still comes from the
    // start event.
    send(launched(7, {2, 3, 4}));
    EXPECT_EQ(line->text(), QString::fromUtf8("第 2/5 轮 · 第 3/4 个域名"));
    // Had this been accepted, the line would fall back to pass 1 and domain 1. Its run number, 6,
    // differs from the current 7, and that is what keeps it out.
    send(launched(6, {1, 1, 4}));        // a stopped run's worker
    send(started(8, EngineKind::Snipe)); // a snipe task starts
    send(launched(8, {}));               // and launches
    send(ended(6));                      // the stopped run ends
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->text(), QString::fromUtf8("第 2/5 轮 · 第 3/4 个域名"));
    // Only the end of run 7 hides the line, which also shows that the snipe's start with number 8
    // did not take over as the current run.
    send(ended(7));
    EXPECT_FALSE(line->isVisible());
}

} // namespace
} // namespace regsniper
