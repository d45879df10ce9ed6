// The scheduled-start controls: the arming button's captions and toggle, and both tasks started
// from the lists' moment by the engine's timer.
#include "SnipePageFixture.h"

#include "gui/snipe/ScheduleGroup.h"

#include <atomic>
#include <memory>

namespace regsniper::test {
namespace {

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

} // namespace
} // namespace regsniper::test
