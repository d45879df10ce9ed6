// The page as it first appears: its controls in their groups and order, inside the page area at
// every size, the fixed texts, and the scheduled-start lists set to the present moment.
#include "SnipePageFixture.h"

#include "gui/shell/UiLanguage.h"
#include "gui/snipe/ElidedLabel.h"
#include "gui/snipe/ScheduleGroup.h"

#include <QApplication>
#include <QRadioButton>
#include <QSpinBox>

namespace regsniper::test {
namespace {

// At `size`: the groups keep their order, every control lies on the page, no caption or button
// text is cut (only values from outside may be elided, with their whole text as a tooltip), and
// the hint shows whole.
void ExpectNothingCut(CRegOneDomain& page, const QSize& size) {
    SCOPED_TRACE(size.width());
    page.resize(size);
    QApplication::processEvents();
    const QWidget* rows[] = {page.Input(), page.Group(1), page.Group(2), page.Schedule(),
                             page.findChild<QLabel*>("UsageHint")};
    for (size_t i = 1; i < std::size(rows); ++i) {
        EXPECT_GE(rows[i]->geometry().top(), rows[i - 1]->geometry().bottom())
            << rows[i]->objectName().toStdString();
    }
    const auto* hint = page.findChild<QLabel*>("UsageHint");
    EXPECT_LE(hint->heightForWidth(hint->width()), hint->height()) << "the hint is cut off";
    const QRect area(QPoint(0, 0), size);
    for (QWidget* child : page.findChildren<QWidget*>()) {
        if (child->window() != &page) { // drop-down lists and the log window
            continue;
        }
        const std::string name =
            child->metaObject()->className() + std::string(" ") + child->objectName().toStdString();
        const QRect onPage(child->mapTo(&page, QPoint(0, 0)), child->size());
        EXPECT_TRUE(area.contains(onPage)) << name;
        if (const auto* button = qobject_cast<QAbstractButton*>(child)) {
            const QSize text = button->fontMetrics().size(0, button->text());
            EXPECT_GE(button->width(), text.width()) << name;
            EXPECT_GE(button->height(), text.height()) << name;
        } else if (qobject_cast<QLabel*>(child) && !qobject_cast<ElidedLabel*>(child)) {
            EXPECT_GE(child->width(), child->minimumSizeHint().width()) << name;
            EXPECT_GE(child->height(), child->minimumSizeHint().height()) << name;
        }
    }
}

// From the main window's default page area up to a 4K one.
TEST_F(SnipePageTest, NothingIsCutFromTheDefaultSizeTo4K) {
    for (const QSize& size : {PageSize(), QSize(1278, 686), QSize(3838, 1886)}) {
        ExpectNothingCut(Page(), size);
    }
}

// English captions run longer than the Chinese ones; they fit the default size all the same.
TEST_F(SnipePageTest, NothingIsCutInEnglish) {
    ASSERT_TRUE(InstallUiLanguage("en"));
    ExpectNothingCut(Page(), PageSize());
    EXPECT_EQ(Group(1).title().toStdString(), "Task 1");
    EXPECT_EQ(Text(Group(1).StartStopCaption()), "Start");
    EXPECT_EQ(Page().Schedule()->ArmButton()->text().toStdString(), "Arm schedule");
    InstallUiLanguage("zh_CN");
}

TEST_F(SnipePageTest, FixedTextsAndStartingValues) {
    CRegOneDomain& page = Page();
    EXPECT_EQ(State().CurrentTask.load(), 1);
    EXPECT_TRUE(page.TaskRadio(1)->isChecked());
    EXPECT_FALSE(page.TaskRadio(2)->isChecked());
    EXPECT_TRUE(page.UsageHint().starts_with("使用提示：1、家用电脑注册速度为5-40次"));
    EXPECT_EQ(page.UsageHint().size(), 961u);
    EXPECT_EQ(std::count(page.UsageHint().begin(), page.UsageHint().end(), '\r'), 5);
    for (int task : {1, 2}) {
        SCOPED_TRACE(task);
        EXPECT_EQ(Group(task).title().toStdString(), "任务" + std::to_string(task));
        EXPECT_EQ(Text(Group(task).SpeedValue()), "10/分钟");
        EXPECT_EQ(Text(Group(task).StartStopCaption()), "开始");
        EXPECT_EQ(Group(task).Info()->text().toStdString(), "信\n息");
        // Showing the page refreshed it; the count is the engine's and stays.
        EXPECT_EQ(Text(Group(task).AttemptCount()), "0");
        EXPECT_EQ(Text(Group(task).NextLaunchValue()), "");
        EXPECT_EQ(Text(Group(task).EnabledCountValue()), "0");
    }
    EXPECT_EQ(page.Schedule()->ArmButton()->text().toStdString(), "开 始 定 时");
}

TEST_F(SnipePageTest, ScheduleListsHoldTheirItems) {
    ScheduleGroup& schedule = *Page().Schedule();
    const std::vector<std::string> month = Items(schedule.Month());
    const std::vector<std::string> day = Items(schedule.Day());
    const std::vector<std::string> hour = Items(schedule.Hour());
    const std::vector<std::string> minute = Items(schedule.Minute());
    ASSERT_EQ(month.size(), 12u);
    EXPECT_EQ(month.front(), "01");
    EXPECT_EQ(month.back(), "12");
    ASSERT_EQ(day.size(), 31u);
    EXPECT_EQ(day[29], "30");
    EXPECT_EQ(day[30], "31:");
    ASSERT_EQ(hour.size(), 24u);
    EXPECT_EQ(hour.front(), "00");
    EXPECT_EQ(hour.back(), "23");
    ASSERT_EQ(minute.size(), 61u);
    EXPECT_EQ(minute.front(), "00");
    EXPECT_EQ(minute.back(), "60");
    const std::vector<std::string> second = Items(schedule.Second());
    ASSERT_EQ(second.size(), 60u);
    EXPECT_EQ(second.front(), "00");
    EXPECT_EQ(second.back(), "59");
    EXPECT_EQ(schedule.Lead()->minimum(), 0);
    EXPECT_EQ(schedule.Lead()->maximum(), 5000);
}

TEST_F(SnipePageTest, ScheduleListsStartAtThePresentMoment) {
    struct Case {
        LocalTime Now;
        const char* Month;
        const char* Day;
        const char* Hour;
        const char* Minute;
    };
    const Case cases[] = {
        {{2026, 5, 20, 10, 0, 0}, "05", "20", "10", "00"},
        {{2026, 1, 3, 7, 9, 59}, "01", "03", "07", "09"},
        {{2026, 12, 31, 23, 59, 0}, "12", "31:", "23", "59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Day);
        ScheduleGroup schedule(
            State(), [&c] { return c.Now; }, nullptr);
        EXPECT_EQ(schedule.Month()->currentText().toStdString(), c.Month);
        EXPECT_EQ(schedule.Day()->currentText().toStdString(), c.Day);
        EXPECT_EQ(schedule.Hour()->currentText().toStdString(), c.Hour);
        EXPECT_EQ(schedule.Minute()->currentText().toStdString(), c.Minute);
        EXPECT_EQ(schedule.Second()->currentText().toStdString(), "00");
        EXPECT_EQ(schedule.Lead()->value(), 0);
    }
}

} // namespace
} // namespace regsniper::test
