/*
 * Drives the history tab through its widgets and compares what it shows with attempts recorded
 * beforehand. The fixture stores two runs, then builds the window and opens the tab by a mouse
 * click. The expected counts for the table, filters, chart and CSV export follow from those 451
 * attempts; one test adds a third run while the window is open and brings it in by filtering. The
 * alert tests work on the settings group of the same page and check the saved database rows and
 * the result line of each target.
 */
#include "gui/history/HistoryPage.h"
#include "../shell/ShellFixture.h"
#include "core/history/HistoryText.h"
#include "gui/history/AlertSettingsGroup.h"
#include "gui/history/HistoryChart.h"
#include "gui/history/HistoryModel.h"
#include "support/FakeChatServices.h"
#include "support/HistoryEvents.h"
#include "support/RecordedHistory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <sqlite3.h>

using namespace regsniper;
using namespace regsniper::test;

namespace {

// A run of 450 attempts (every 10th a success, the last one too) on one day and a run of one
// failure on the next, through the history tab.
class HistoryPageTest : public ShellTest {
protected:
    // 3600000 ms puts each run one hour past local midnight. The 450 attempts, 100 ms apart, then
    // span under 45 seconds and stay within their day, which the day filter and the day chart rely
    // on.
    int64_t Day1 = *LocalDayStartMs("2026-12-01") + 3600000;
    int64_t Day2 = *LocalDayStartMs("2026-12-02") + 3600000;

    void SetUp() override {
        std::vector<SampleAttempt> first;
        // Successes fall on i = 9, 19 and so on up to 449, which makes 45, and all of these are
        // odd, so every success belongs to 甲. Attempt numbers count from 1: i = 449 is attempt
        // 450.
        for (int i = 0; i < 450; ++i) {
            first.push_back({"好.com", i % 2 ? "甲" : "乙",
                             i % 10 == 9 ? AttemptVerdict::Success : AttemptVerdict::Failure,
                             Day1 + i * 100, 5.0 + i, 50, 200, "", "r"});
        }
        // The -1 means that no first byte came: the chart leaves the attempt out of that series
        // and the CSV field stays empty. The comma and quotes in the error text are there for the
        // CSV quoting.
        const std::vector<SampleAttempt> second = {
            {"b.com", "甲", AttemptVerdict::Failure, Day2, -1, 9, 0, "refused, \"hard\"", ""}};
        ASSERT_TRUE(RecordHistory({SnipeRun(1, "好.com", first, RunEndReason::Success, Day1),
                                   SnipeRun(2, "b.com", second, RunEndReason::Stopped, Day2)}));
        MakeWindow();
        QTest::mouseClick(window->Tabs(), Qt::LeftButton, {},
                          window->Tabs()->tabRect(CMainDlg::HistoryTab).center());
        ASSERT_EQ(window->VisiblePage(), static_cast<QWidget*>(Page()));
    }

    HistoryPage* Page() { return window->HistoryTabPage(); }
    QString Cell(int row, int column) {
        return Page()
            ->Model()
            ->data(Page()->Model()->index(row, column), Qt::DisplayRole)
            .toString();
    }
};

} // namespace

TEST_F(HistoryPageTest, ShowsNewestFirstColouredAndFiltered) {
    HistoryModel* model = Page()->Model();
    ASSERT_EQ(model->rowCount(), 451);
    EXPECT_EQ(Page()->CountLabel()->text(), QString::fromUtf8("共 451 条"));
    EXPECT_EQ(Cell(0, HistoryModel::Domain), "b.com");
    EXPECT_EQ(Cell(0, HistoryModel::Error), "refused, \"hard\"");
    EXPECT_EQ(Cell(1, HistoryModel::Verdict), QString::fromUtf8("成功"));
    // Row 0 is the later run's single attempt, so below it row r shows attempt 451 - r: row 1 is
    // 450 and row 250 is 201.
    EXPECT_EQ(Cell(1, HistoryModel::Attempt), "450");
    // Far down, past the first pages, read by offset; then back up by cursor.
    EXPECT_EQ(Cell(450, HistoryModel::Attempt), "1");
    EXPECT_EQ(Cell(250, HistoryModel::Attempt), "201");
    auto background = [&](int row) {
        return model->data(model->index(row, 0), Qt::BackgroundRole).value<QBrush>().color();
    };
    EXPECT_GT(background(1).green(), background(1).red()) << "success rows are green";
    EXPECT_GT(background(0).red(), background(0).green()) << "failure rows are red";

    Page()->VerdictFilter()->setCurrentIndex(1); // 成功
    EXPECT_EQ(model->rowCount(), 45);
    Page()->InterfaceFilter()->setText(QString::fromUtf8("甲"));
    QTest::keyClick(Page()->InterfaceFilter(), Qt::Key_Return);
    // Still 45, because every success came through 甲. Typed text is applied by the Return key,
    // while the verdict box applies at once.
    EXPECT_EQ(model->rowCount(), 45);
    Page()->VerdictFilter()->setCurrentIndex(0);
    Page()->DomainFilter()->setText("b.com");
    QTest::keyClick(Page()->DomainFilter(), Qt::Key_Return);
    EXPECT_EQ(model->rowCount(), 1);
    Page()->DomainFilter()->clear();
    Page()->InterfaceFilter()->clear();
    Page()->DayFilter()->setDate(QDate(2026, 12, 2));
    Page()->DayFilterOn()->setChecked(true);
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(HistoryPageTest, EveryVerdictHasItsWordItsFilterAndTheWholeTime) {
    const int64_t day3 = *LocalDayStartMs("2026-12-03") + 3600000;
    // The trailing false marks the third attempt as not sent, which separates not_sent from
    // ambiguous although both carry the Unknown verdict.
    auto events = SnipeRun(
        3, "c.com",
        {{"c.com", "甲", AttemptVerdict::Pending, day3, 5, 9, 200, "", "wait"},
         {"c.com", "甲", AttemptVerdict::Unknown, day3 + 1, -1, 9, 0, "timed out", ""},
         {"c.com", "甲", AttemptVerdict::Unknown, day3 + 2, -1, 1, 0, "refused", "", false}},
        RunEndReason::Stopped, day3);
    // Goes in before the run's last event. The attempt has a launch and no result, and that is
    // what makes it open.
    events.insert(
        events.end() - 1,
        Launched(3, 4, {"c.com", "甲", AttemptVerdict::Unknown, day3 + 3, -1, 0, 0, "", ""}));
    ASSERT_TRUE(RecordHistory({events}));
    Page()->DomainFilter()->setText("c.com");
    QTest::keyClick(Page()->DomainFilter(), Qt::Key_Return);
    ASSERT_EQ(Page()->Model()->rowCount(), 4);
    // Listed newest first, as the rows are: attempt 4 is the open one, then come 3, 2 and 1. Word
    // is the data the filter box stores for an entry, Shown the text in the cell.
    const struct {
        const char* Word;
        const char* Shown;
    } verdicts[] = {{"open", "进行中"},
                    {"not_sent", "未发送"},
                    {"ambiguous", "结果不明"},
                    {"queued", "处理中"}};
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(Cell(row, HistoryModel::Verdict), QString::fromUtf8(verdicts[row].Shown));
    }
    for (const auto& verdict : verdicts) {
        SCOPED_TRACE(verdict.Word);
        const int place = Page()->VerdictFilter()->findData(QString(verdict.Word));
        ASSERT_GE(place, 0) << "the filter offers it";
        Page()->VerdictFilter()->setCurrentIndex(place);
        ASSERT_EQ(Page()->Model()->rowCount(), 1);
        EXPECT_EQ(Cell(0, HistoryModel::Verdict), QString::fromUtf8(verdict.Shown));
    }

    // The time of day fits its column, milliseconds and all.
    const QString time = Cell(0, HistoryModel::Time);
    // The loop ends with the queued filter on, so row 0 is the run's first attempt, launched at
    // exactly day3.
    EXPECT_EQ(time.toStdString(), LocalTimeText(day3)) << "the queued one's";
    EXPECT_GE(Page()->Table()->columnWidth(HistoryModel::Time),
              Page()->Table()->fontMetrics().horizontalAdvance(time));
}

TEST_F(HistoryPageTest, ChartsTheSelectedRunOrDay) {
    Page()->Table()->selectRow(1);
    HistoryChart* chart = Page()->Chart();
    EXPECT_EQ(chart->PointCount(QString::fromUtf8("成功")), 45);
    EXPECT_EQ(chart->PointCount(QString::fromUtf8("失败")), 405);
    EXPECT_EQ(chart->PointCount(QString::fromUtf8("首字节")), 450);
    Page()->Table()->selectRow(0);
    EXPECT_EQ(chart->PointCount(QString::fromUtf8("失败")), 1);
    EXPECT_EQ(chart->PointCount(QString::fromUtf8("首字节")), 0) << "no reply byte, no time";
    Page()->ChartScopeBox()->setCurrentIndex(HistoryPage::SelectedDay);
    EXPECT_EQ(chart->PointCount(QString::fromUtf8("失败")), 1);
    // With the day as scope, a row of the first run brings that day's 405 failures back.
    Page()->Table()->selectRow(5);
    EXPECT_EQ(chart->PointCount(QString::fromUtf8("失败")), 405);
}

TEST_F(HistoryPageTest, ExportsTheFilteredRowsAsCsvWithAByteOrderMark) {
    Page()->VerdictFilter()->setCurrentIndex(2); // 失败
    std::string error;
    ASSERT_TRUE(Page()->ExportCsv(QString::fromStdString(dir.File("out.csv").string()), error))
        << error;
    const std::string csv = dir.Read("out.csv");
    ASSERT_EQ(csv.rfind(std::string(kUtf8Bom) + AttemptCsvHeader(), 0), 0u);
    // One header line and 405 + 1 failures, each ending in one line break.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 406);
    // The match starts after the time field. The blank between 0 and 9.0 is the missing first
    // byte, and each inner quote is doubled inside a quoted field.
    EXPECT_NE(csv.find(",b.com,甲,1,failure,0,,9.0,0,\"refused, \"\"hard\"\"\",\r\n"),
              std::string::npos);
    EXPECT_NE(csv.find(",好.com,"), std::string::npos);
    EXPECT_FALSE(Page()->ExportCsv("/nonexistent/out.csv", error));
}

TEST_F(HistoryPageTest, AlertSettingsAreKeptInTheSettingsFile) {
    AlertSettingsGroup* alerts = Page()->AlertSettings();
    EXPECT_FALSE(alerts->Switch("alert_dingtalk")->isChecked());
    alerts->Switch("alert_dingtalk")->setChecked(true);
    alerts->Field("alert_dingtalk_url")->setText("http://127.0.0.1:1/robot/send?access_token=x");
    alerts->Field("history_keep_days")->setText("30");
    QTest::mouseClick(alerts->SaveButton(), Qt::LeftButton);
    EXPECT_EQ(state.Settings.Get("alert_dingtalk"), "1");
    EXPECT_EQ(state.Settings.Get("history_keep_days"), "30");
    // Reads the file through a connection of its own, so the values must have reached the database
    // and not just the settings in memory.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dir.File("system.mdb").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT select_name, select_value FROM info WHERE select_name LIKE "
                       "'alert_%' OR select_name = 'history_keep_days' ORDER BY select_name",
                       -1, &rows, nullptr);
    std::vector<std::string> stored;
    while (sqlite3_step(rows) == SQLITE_ROW) {
        stored.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(rows, 0))) +
                         "=" + reinterpret_cast<const char*>(sqlite3_column_text(rows, 1)));
    }
    // The statement has to be finalized first: sqlite3_close refuses a connection that still has
    // one.
    sqlite3_finalize(rows);
    sqlite3_close(db);
    EXPECT_EQ(stored, (std::vector<std::string>{
                          "alert_dingtalk=1",
                          "alert_dingtalk_url=http://127.0.0.1:1/robot/send?access_token=x",
                          "history_keep_days=30"}))
        << "only what changed is written";
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(HistoryPageTest, ATestAlertShowsEachTargetsResult) {
    FakeChatServices chat("", "");
    // Shortens the pause between tries to 1 ms, as the unreachable target below goes through three
    // of them.
    state.Settings.Set("alert_retry_pause_ms", "1");
    AlertSettingsGroup* alerts = Page()->AlertSettings();
    alerts->Switch("alert_webhook")->setChecked(true);
    alerts->Field("alert_webhook_url")->setText(QString::fromStdString(chat.WebhookUrl()));
    alerts->Switch("alert_wecom")->setChecked(true);
    alerts->Field("alert_wecom_url")->setText("http://127.0.0.1:1/cgi-bin/webhook/send?key=k");
    // Nothing is saved before this click, so the test alert goes by what the fields hold at that
    // moment.
    QTest::mouseClick(alerts->TestButton(), Qt::LeftButton);
    const auto lines = [&] { return alerts->TestResults()->text().split('\n'); };
    // Both lines are there before the event loop runs again, so the click did not wait for the
    // sending.
    EXPECT_EQ(lines(), (QStringList{QString::fromUtf8("webhook：发送中…"),
                                    QString::fromUtf8("wecom：发送中…")}));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !alerts->TestResults()->text().contains(QString::fromUtf8("发送中")); },
        5000));
    ASSERT_EQ(lines().size(), 2);
    EXPECT_EQ(lines()[0], QString::fromUtf8("webhook：已送达"));
    EXPECT_TRUE(lines()[1].startsWith(QString::fromUtf8("wecom：失败（3 次）：Couldn")))
        << lines()[1].toStdString();
    EXPECT_EQ(chat.Messages().size(), 1u);
}
