// The scheduled-start controls: the arming button's captions and toggle, the second and lead
// that go with the lists, moments that never come refused on the page, the armed line with its
// countdown, and both tasks started from the lists' moment by the engine's timer.
#include "SnipePageFixture.h"

#include "core/snipe/DropMoment.h"
#include "core/snipe/ScheduledStart.h"
#include "gui/snipe/ScheduleGroup.h"
#include "gui/support/OnModal.h"

#include <QSpinBox>

#include <atomic>
#include <memory>
#include <mutex>

namespace regsniper::test {
namespace {

// The line under a disarmed row: the lists are local time, of the zone named.
bool SaysLocalZone(const ScheduleGroup& schedule) {
    return schedule.ArmedStatus()->text().startsWith(QString::fromUtf8("开始时间为本地时间 (UTC"));
}

class SchedulePageTest : public SnipePageTest {
protected:
    // The clock the timer and the lists see: 20 May 2026, 10 o'clock, at the minute the test
    // sets (the timer thread reads it while the test moves it).
    SchedulePageTest() {
        State().Snipe.LocalClock = [minute = minute_] {
            return LocalTime{2026, 5, 20, 10, minute->load(), 0};
        };
    }
    void SetMinute(int minute) { minute_->store(minute); }
    void Choose(QComboBox* list, const char* item) {
        list->setCurrentIndex(list->findText(QString::fromUtf8(item)));
    }
    QPushButton* Arm() { return Page().Schedule()->ArmButton(); }

private:
    std::shared_ptr<std::atomic<int>> minute_ = std::make_shared<std::atomic<int>>(0);
};

TEST_F(SchedulePageTest, PressingTwiceArmsAndDisarmsWithoutStartingAnything) {
    SetDomain(1, "a.com");
    SetDomain(2, "b.com");
    SetInterfaces(1, {Interface("A")});
    SetInterfaces(2, {Interface("B")});
    ScheduleGroup& schedule = *Page().Schedule();
    Choose(schedule.Minute(), "30");

    Click(Arm());
    EXPECT_EQ(Arm()->text().toStdString(), "停 止 定 时");
    EXPECT_EQ(State().ScheduleToggle.load(), 1);
    Click(Arm());
    EXPECT_EQ(Arm()->text().toStdString(), "开 始 定 时");
    EXPECT_EQ(State().ScheduleToggle.load(), 2);

    // The moment comes, but the schedule was disarmed.
    SetMinute(30);
    QTest::qWait(60);
    EXPECT_EQ(State().Task1Running.load(), 0);
    EXPECT_EQ(State().Task2Running.load(), 0);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(SchedulePageTest, AtTheChosenMomentBothTasksStart) {
    FakeRegistrar registrar;
    registrar.SetReply(FakeReply::Text("busy"));
    const ApiInfo api = RegistrarInterface(registrar, "/reg", "never");
    SetInterfaces(1, {api});
    SetInterfaces(2, {api});
    SetDomain(1, "a.com");
    SetDomain(2, "b.com");
    State().Task1Interval = 50;
    State().Task2Interval = 50;
    ScheduleGroup& schedule = *Page().Schedule();
    Choose(schedule.Minute(), "01");

    Click(Arm());
    QTest::qWait(40);
    EXPECT_EQ(State().Task1Running.load(), 0);
    SetMinute(1);
    EXPECT_TRUE(WaitFor([&] {
        return Text(Group(1).StartStopCaption()) == "停止" &&
               Text(Group(2).StartStopCaption()) == "停止";
    }));
    EXPECT_EQ(State().Task1Running.load(), 1);
    EXPECT_EQ(State().Task2Running.load(), 1);
    // The timer has ended; the button still reads as armed until pressed once more.
    EXPECT_EQ(Arm()->text().toStdString(), "停 止 定 时");
    Click(Arm());
    EXPECT_EQ(Arm()->text().toStdString(), "开 始 定 时");
    EXPECT_EQ(State().Task1Running.load(), 1);

    Click(Group(1).StartStop());
    Click(Group(2).StartStop());
    EXPECT_TRUE(WaitFor([&] {
        return Text(Group(1).StartStopCaption()) == "开始" &&
               Text(Group(2).StartStopCaption()) == "开始";
    }));
}

TEST_F(SchedulePageTest, SecondAndLeadGoWithTheListsAndTheArmedLineNamesTheMoment) {
    using namespace std::chrono_literals;
    ScheduleGroup& schedule = *Page().Schedule();
    EXPECT_TRUE(SaysLocalZone(schedule)) << Text(schedule.ArmedStatus());
    Choose(schedule.Minute(), "30");
    Choose(schedule.Second(), "15");
    schedule.Lead()->setValue(250);

    Click(Arm());
    EXPECT_EQ(Arm()->text().toStdString(), "停 止 定 时");
    const auto armed = ArmedSchedule(State());
    ASSERT_TRUE(armed);
    EXPECT_EQ(armed->MomentText, "05-20 10:30:15");
    EXPECT_EQ(armed->FiresAt, ToRealTime({{2026, 5, 20, 10, 30, 15}, 0}) - 250ms);
    EXPECT_TRUE(Text(schedule.ArmedStatus()).starts_with("已定时: 05-20 10:30:15 本地时间 ("))
        << Text(schedule.ArmedStatus());

    Click(Arm());
    EXPECT_FALSE(ArmedSchedule(State()));
    EXPECT_TRUE(SaysLocalZone(schedule)) << Text(schedule.ArmedStatus());
}

TEST_F(SchedulePageTest, AMomentThatNeverComesIsRefusedAndThePageStaysDisarmed) {
    struct Case {
        const char* Month;
        const char* Day;
        const char* Minute;
    };
    const Case cases[] = {{"04", "31:", "00"}, {"05", "21", "60"}, {"02", "30", "00"}};
    ScheduleGroup& schedule = *Page().Schedule();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Month) + "-" + c.Day + " :" + c.Minute);
        Choose(schedule.Month(), c.Month);
        Choose(schedule.Day(), c.Day);
        Choose(schedule.Minute(), c.Minute);
        const size_t before = Messages().size();
        Click(Arm());
        EXPECT_EQ(Messages().size(), before + 1) << "the page says why";
        EXPECT_EQ(Arm()->text().toStdString(), "开 始 定 时");
        EXPECT_EQ(State().ScheduleToggle.load() % 2, 0);
        EXPECT_FALSE(ArmedSchedule(State()));
        EXPECT_TRUE(SaysLocalZone(schedule)) << Text(schedule.ArmedStatus());
    }
}

// The page's own clock, moved by the test (a timer that fires reads it on its own thread).
class MovingClockTest : public SchedulePageTest {
protected:
    MovingClockTest() {
        State().Snipe.LocalClock = [clock = clock_] {
            std::lock_guard lock(clock->Mutex);
            return clock->Now;
        };
    }
    void SetNow(const LocalTime& now) {
        std::lock_guard lock(clock_->Mutex);
        clock_->Now = now;
    }
    ScheduleGroup& Schedule() { return *Page().Schedule(); }
    std::string Shown() {
        const auto text = [](QComboBox* list) { return list->currentText().toStdString(); };
        return text(Schedule().Month()) + "-" + text(Schedule().Day()) + " " +
               text(Schedule().Hour()) + ":" + text(Schedule().Minute());
    }

private:
    struct Clock {
        std::mutex Mutex;
        LocalTime Now{2026, 5, 20, 23, 50, 0};
    };
    std::shared_ptr<Clock> clock_ = std::make_shared<Clock>();
};

// Opened in the evening, armed after midnight with only the hour and minute picked: the moment
// is in the morning ahead, not in the morning gone by.
TEST_F(MovingClockTest, TheListsFollowTheClockUntilAValueIsPicked) {
    EXPECT_EQ(Shown(), "05-20 23:50");
    SetNow({2026, 5, 21, 0, 30, 0});
    EXPECT_TRUE(WaitFor([&] { return Shown() == "05-21 00:30"; })) << Shown();
    Choose(Schedule().Hour(), "05");
    Choose(Schedule().Minute(), "11");
    SetNow({2026, 5, 21, 0, 31, 0});
    Page().hide();
    Page().show();
    EXPECT_EQ(Shown(), "05-21 05:11") << "a picked value stays";

    Click(Arm());
    const auto armed = ArmedSchedule(State());
    ASSERT_TRUE(armed);
    EXPECT_EQ(armed->MomentText, "05-21 05:11:00");
    Click(Arm());
    EXPECT_TRUE(Messages().empty());
}

// A moment more than 2 s behind the clock would start at once: the page asks first, 否 (the
// default) leaves it disarmed.
TEST_F(MovingClockTest, AMomentAlreadyPastAsksBeforeArming) {
    struct Case {
        const char* Name;
        LocalTime Now;
        const char* Answer; // nullptr: no question
        const char* AskedPart;
    };
    const Case cases[] = {
        {"2 s past: now", {2026, 5, 20, 10, 0, 2}, nullptr, ""},
        {"3 s past, 否", {2026, 5, 20, 10, 0, 3}, "否", "现在是 05-20 10:00:03"},
        {"a day past, 是", {2026, 5, 21, 10, 0, 0}, "是", "开始时间 05-20 10:00:00 已经过去 1天"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SetNow({2026, 5, 20, 10, 0, 0});
        Choose(Schedule().Month(), "05");
        Choose(Schedule().Day(), "20");
        Choose(Schedule().Hour(), "10");
        Choose(Schedule().Minute(), "00");
        SetNow(c.Now);
        QString asked;
        if (c.Answer != nullptr) {
            AnswerBox(c.Answer, &asked);
        }
        Click(Arm());
        EXPECT_TRUE(asked.toStdString().find(c.AskedPart) != std::string::npos)
            << asked.toStdString();
        const bool armed = c.Answer == nullptr || std::string(c.Answer) == "是";
        EXPECT_EQ(State().ScheduleToggle.load() % 2, armed ? 1 : 0);
        if (armed) {
            Click(Arm());
        }
    }
}

// On the real clock: armed for two hours ahead, the line counts down from there.
TEST_F(SnipePageTest, TheArmedLineCountsDownToTheMoment) {
    const auto ahead = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() +
                                                            std::chrono::hours(2));
    std::tm local{};
    localtime_r(&ahead, &local);
    ScheduleGroup& schedule = *Page().Schedule();
    const auto choose = [](QComboBox* list, int value) {
        list->setCurrentIndex(list->findText(
            QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')), Qt::MatchStartsWith));
    };
    choose(schedule.Month(), local.tm_mon + 1);
    choose(schedule.Day(), local.tm_mday);
    choose(schedule.Hour(), local.tm_hour);
    choose(schedule.Minute(), local.tm_min);
    Click(schedule.ArmButton());
    const std::string line = Text(schedule.ArmedStatus());
    // The moment is the minute, so between 1:59:00 and 2:00:00 are left.
    EXPECT_TRUE(line.find(" (还有 1:59:") != std::string::npos ||
                line.find(" (还有 2:00:00)") != std::string::npos)
        << line;
    Click(schedule.ArmButton());
}

} // namespace
} // namespace regsniper::test
