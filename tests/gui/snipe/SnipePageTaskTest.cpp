// Driving a task from its group: speed, start and stop against a fake registrar, the count and
// start/stop captions written from the engine's threads, the log window, and the WHOIS look-up
// against a fake WHOIS server.
#include "SnipePageFixture.h"
#include "gui/QuestionAnswerer.h"

#include "core/runtime/ThreadRegistry.h"
#include "gui/snipe/CDialogRegInfoShow.h"
#include "gui/snipe/HorizontalUpDown.h"
#include "support/FakeWhoisServer.h"

#include <QPlainTextEdit>

#include <algorithm>

namespace regsniper::test {
namespace {

using namespace std::chrono_literals;

// Compares whole strings, so a message that merely contains the text does not count.
bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST_F(SnipePageTest, SpeedArrowsStepTheIntervalRightIsFaster) {
    struct Case {
        int Task;
        int RightPresses;
        int LeftPresses;
        const char* Label;
        int32_t Interval;
    };
    // One press to the left takes 6000 ms to 7000 ms, and 60000 / 7000 = 8.57 is shown as 8, so
    // the label drops the fraction. In the last row five presses already reach 1000 ms, the sixth
    // changes nothing, and one press back gives 2000 ms, or 30 a minute.
    const Case cases[] = {
        {1, 5, 0, "60/分钟", 1000}, // 10 -> 12 -> 15 -> 20 -> 30 -> 60
        {2, 7, 0, "60/分钟", 1000}, // and no faster
        {1, 0, 1, "8/分钟", 7000},
        {2, 6, 1, "30/分钟", 2000},
    };
    Page();
    for (const Case& c : cases) {
        // Packs the row into one number for the failure text: {1, 5, 0} gives 150 and {2, 6, 1}
        // gives 261.
        SCOPED_TRACE(c.Task * 100 + c.RightPresses * 10 + c.LeftPresses);
        // The rows share the page and its state, so each one is put back to 6000 ms, or 10 a
        // minute; otherwise the third row would start from the 1000 ms that the first one left.
        State().Task(c.Task).Interval = 6000;
        for (int i = 0; i < c.RightPresses; ++i) {
            Click(Group(c.Task).Speed()->RightArrow());
        }
        for (int i = 0; i < c.LeftPresses; ++i) {
            Click(Group(c.Task).Speed()->LeftArrow());
        }
        EXPECT_EQ(Text(Group(c.Task).SpeedValue()), c.Label);
        EXPECT_EQ(State().Task(c.Task).Interval.load(), c.Interval);
    }
}

TEST_F(SnipePageTest, StartIsRefusedWithoutDomainOrEnabledInterface) {
    struct Case {
        int Task;
        const char* Domain;
        bool InterfaceEnabled;
        const char* Message;
    };
    // Each row breaks one condition and meets the other, so the message can be traced to a single
    // cause.
    const Case cases[] = {
        {1, "", true, "任务一未指定注册域名"},
        {2, "", true, "任务二未指定注册域名"},
        {1, "abc.com", false, "任务一没有启用的接口"},
        {2, "abc.com", false, "任务二没有启用的接口"},
    };
    Page();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Message);
        SetDomain(c.Task, c.Domain);
        SetInterfaces(c.Task, {Interface("A", c.InterfaceEnabled)});
        // Messages pile up over the rows; counting from here shows that this click added exactly
        // one.
        const size_t before = Messages().size();
        Click(Group(c.Task).StartStop());
        // Lets the event loop run a little longer, so that a second message or a late change of
        // the caption would be seen by the checks below.
        QTest::qWait(20);
        ASSERT_EQ(Messages().size(), before + 1);
        EXPECT_EQ(Messages().back(), c.Message);
        EXPECT_EQ(State().Task(c.Task).Running.load(), 0);
        EXPECT_EQ(Text(Group(c.Task).StartStopCaption()), "开始");
    }
}

// A controller thread that cannot be started (here: the program is already stopping its
// threads) leaves the task idle, and the page says so rather than "停止".
TEST_F(SnipePageTest, AStartWhoseThreadCannotRunLeavesTheButtonIdle) {
    SetDomain(1, "abc.com");
    SetInterfaces(1, {Interface("A")});
    Page();
    // Comes after the domain, the enabled interface and the page are in place, so the click passes
    // the checks that refuse a start and gets as far as starting the thread.
    Threads().StopAll();
    Click(Group(1).StartStop());
    // The caption may already read "开始" at the first look, so this wait alone proves little; the
    // pause and the second check after it catch a "停止" that is written late.
    EXPECT_TRUE(WaitFor([&] { return Text(Group(1).StartStopCaption()) == "开始"; }));
    QTest::qWait(20);
    EXPECT_EQ(Text(Group(1).StartStopCaption()), "开始");
    EXPECT_EQ(State().Task(1).Running.load(), 0);
}

TEST_F(SnipePageTest, ARunCountsItsAttemptsUntilTheRegistrarSaysYes) {
    FakeRegistrar registrar;
    // The requests are numbered from 0: numbers 0 and 1 are answered busy and number 2 gets the
    // yes. That is why the count checked below must be at least 3; it may be higher, since another
    // launch can go out before the yes has been handled.
    registrar.SetScript([](const RecordedRequest&, size_t number) {
        return FakeReply::Text(number >= 2 ? "result=REGISTERED" : "result=busy");
    });
    SetInterfaces(1, {RegistrarInterface(registrar, "/reg?domain=$DOMAIN$", "REGISTERED")});
    SetDomain(1, "wanted.com");
    // Written straight into the state, because 40 ms is far below the 1000 ms at which the speed
    // arrows stop.
    State().Task1Interval = 40;
    CRegOneDomain& page = Page();

    Click(Group(1).StartStop());
    EXPECT_TRUE(WaitFor([&] { return Text(Group(1).StartStopCaption()) == "停止"; }));
    // The success message and the return of the caption are waited for separately, since the run's
    // thread brings them about while this test looks on.
    EXPECT_TRUE(WaitFor([&] { return Has(Messages(), "抢注成功"); }));
    EXPECT_TRUE(WaitFor([&] { return Text(Group(1).StartStopCaption()) == "开始"; }));
    EXPECT_EQ(State().Task1Running.load(), 0);
    // The controller wrote each launch's count into the label from its own thread.
    EXPECT_GE(Group(1).AttemptCount()->text().toInt(), 3);
    EXPECT_EQ(registrar.Requests().at(0).Target, "/reg?domain=wanted.com");

    Click(Group(1).Info());
    const std::string log = page.LogWindow()->Edit()->toPlainText().toStdString();
    EXPECT_NE(log.find("第1次抢注\n使用接口:Fake\n"), std::string::npos);
    EXPECT_NE(log.find("result=REGISTERED"), std::string::npos);

    // The count of the run stays through a refresh of the page.
    const QString count = Group(1).AttemptCount()->text();
    page.hide();
    page.show();
    EXPECT_EQ(Group(1).AttemptCount()->text(), count);
}

TEST_F(SnipePageTest, StopButtonStopsARunningTask) {
    FakeRegistrar registrar;
    // Task 2 launches every 20 ms and the registrar keeps answering busy, so the run goes on until
    // the button ends it.
    PrepareBusyTask(registrar, 2, 20);

    Click(Group(2).StartStop());
    // Two counted launches show that the run is repeating before it is stopped, so the stop is
    // tested on a task in full swing.
    EXPECT_TRUE(WaitFor([&] { return Group(2).AttemptCount()->text().toInt() >= 2; }));
    EXPECT_EQ(Text(Group(2).StartStopCaption()), "停止");
    Click(Group(2).StartStop());
    EXPECT_TRUE(WaitFor([&] { return Text(Group(2).StartStopCaption()) == "开始"; }));
    EXPECT_TRUE(WaitFor([&] { return Has(Messages(), "任务2退出"); }));
    EXPECT_EQ(State().Task2Running.load(), 0);
}

// The button's face, not only its caption, tells a running task from an idle one; beside the
// count, the time until the next launch counts down while the task runs.
TEST_F(SnipePageTest, ARunningTaskShowsOnItsButtonAndCountsDownToTheNextLaunch) {
    FakeRegistrar registrar;
    // With a minute between launches just one falls within the test, which leaves a countdown to
    // read and makes the final count exactly 1.
    PrepareBusyTask(registrar, 1, 60000);
    // Reads a dynamic Qt property; one that was never set gives an invalid QVariant, which counts
    // as false.
    const auto running = [&] { return Group(1).StartStop()->property("running").toBool(); };
    // Taken before the first click, as the face to differ from while running and to return to
    // after the stop.
    const QString idleFace = Group(1).StartStop()->styleSheet();
    EXPECT_FALSE(running());

    Click(Group(1).StartStop());
    EXPECT_TRUE(WaitFor([&] { return running() && Text(Group(1).StartStopCaption()) == "停止"; }));
    EXPECT_NE(Group(1).StartStop()->styleSheet(), idleFace);
    EXPECT_FALSE(Group(2).StartStop()->property("running").toBool()) << "task 2 is idle";
    EXPECT_TRUE(WaitFor([&] { return Text(Group(1).NextLaunchValue()) != ""; }));
    // The next launch lies one interval (a minute) plus the launch gap (5 ms) after the first;
    // whole seconds are rounded up.
    const std::string next = Text(Group(1).NextLaunchValue());
    // 60005 ms rounds up to 61 s, shown as 1:01. A reading taken 5 ms or more after the launch
    // gives 1:00, and once less than a minute is left the text changes to seconds with a decimal
    // point. All three are right, depending on how fast the test gets here.
    EXPECT_TRUE(next == "下次 1:01" || next == "下次 1:00" || next.starts_with("下次 59.")) << next;
    EXPECT_EQ(Text(Group(2).NextLaunchValue()), "");

    Click(Group(1).StartStop());
    EXPECT_TRUE(WaitFor([&] { return !running() && Text(Group(1).StartStopCaption()) == "开始"; }));
    EXPECT_EQ(Group(1).StartStop()->styleSheet(), idleFace);
    EXPECT_TRUE(WaitFor([&] { return Text(Group(1).NextLaunchValue()) == ""; }));
    EXPECT_EQ(Text(Group(1).AttemptCount()), "1");
}

TEST_F(SnipePageTest, LogWindowShowsEachTasksLog) {
    {
        // TasksLock guards both logs. The block gives it up before the page is built and clicked,
        // so page code that takes the lock does not wait for this test.
        std::lock_guard lock(State().TasksLock);
        State().Task1Log = "one\r\n";
        State().Task2Log = "two\r\n";
    }
    CRegOneDomain& page = Page();
    CDialogRegInfoShow& window = *page.LogWindow();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowTitle().toStdString(), "最近信息");

    Click(Group(1).Info());
    EXPECT_TRUE(window.isVisible());
    // The log's "\r\n" comes back from the edit as a single "\n".
    EXPECT_EQ(window.Edit()->toPlainText().toStdString(), "one\n");

    // Closing only hides it; the other task's button shows its own log in the same window.
    window.close();
    EXPECT_FALSE(window.isVisible());
    Click(Group(2).Info());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.Edit()->toPlainText().toStdString(), "two\n");
}

class SnipePageWhoisTest : public SnipePageTest {
protected:
    // The base fixture and server_ are built before this body runs, so State() can be used and the
    // port is known. The look-ups then go to the fake server on the loopback address.
    SnipePageWhoisTest() {
        State().Settings.Set("lookup_source", "whois");
        State().Settings.Set("whois_server", "127.0.0.1");
        State().Settings.Set("whois_port", std::to_string(server_.Port()));
    }
    FakeWhoisServer server_;
};

TEST_F(SnipePageWhoisTest, RefreshShowsTheFactsOfAFreeDomain) {
    server_.Push(FakeWhoisServer::Reply("No match for \"FREE.COM\".\r\n"));
    SetDomain(2, "free.com");
    {
        std::lock_guard lock(State().TasksLock);
        // A date left from an earlier registration; without it the check for an empty creation
        // date would pass even if the look-up cleared nothing.
        State().Task2Domain.RegisteredDate = "2001-02-03";
    }
    Page();
    Click(Group(2).Whois());
    // Seen disabled straight after the click, the button shows that the look-up is still under
    // way. This gives the next wait its meaning: the button coming back marks the end.
    EXPECT_FALSE(Group(2).Whois()->isEnabled());
    EXPECT_TRUE(WaitFor([&] { return Group(2).Whois()->isEnabled(); }));
    EXPECT_EQ(Text(Group(2).StatusValue()), "可注册");
    EXPECT_EQ(Text(Group(2).CreatedValue()), "") << "a free name has no registration";
    EXPECT_EQ(server_.Queries(), (std::vector<std::string>{"free.com\r\n"}));
    EXPECT_EQ(Text(Group(1).StatusValue()), "");
}

TEST_F(SnipePageWhoisTest, RefreshShowsStatusDatesAndTheDropEstimate) {
    server_.Push(FakeWhoisServer::Reply(
        "   Domain Name: LAPSED.COM\r\n   Updated Date: 2020-12-28T00:00:00Z\r\n"
        "   Creation Date: 15-Sep-1997\r\n   Registry Expiry Date: 2026-10-01T00:00:00Z\r\n"
        "   Registrar: <b>Example</b> Registrar\r\n"
        "   Domain Status: pendingDelete https://icann.org/epp#pendingDelete\r\n"));
    SetDomain(1, "lapsed.com");
    CRegOneDomain& page = Page();
    Click(Group(1).Whois());
    // Typed while the look-up is pending, so that its end has something in the input box it could
    // overwrite.
    page.Input()->setText("typing-the-next.com");
    EXPECT_TRUE(WaitFor([&] { return Group(1).Whois()->isEnabled(); }));
    EXPECT_EQ(Text(Group(1).StatusValue()), "删除期");
    // A date in another notation is shown as received with its ISO form in brackets; the expiry
    // date, already ISO, stands alone.
    EXPECT_EQ(Text(Group(1).CreatedValue()), "15-Sep-1997 (1997-09-15)");
    EXPECT_EQ(Text(Group(1).ExpiresValue()), "2026-10-01T00:00:00Z");
    EXPECT_EQ(Text(Group(1).RegistrarValue()), "<b>Example</b> Registrar");
    EXPECT_EQ(Group(1).RegistrarValue()->textFormat(), Qt::PlainText);
    EXPECT_EQ(Text(Group(1).DomainStatusValue()), "pendingDelete");
    // The estimate is the updated date plus five days: 2020-12-28 + 5 = 2021-01-02.
    EXPECT_EQ(Text(Group(1).DropEstimateValue()), "预计删除: 2021-01-02 (已过)")
        << "an estimate already passed says so";
    EXPECT_EQ(page.Input()->text().toStdString(), "typing-the-next.com")
        << "the finished look-up leaves the input box alone";
}

TEST_F(SnipePageWhoisTest, ASilentServerLeavesTheWindowWorkingAndChangesNothing) {
    server_.Push(FakeWhoisServer::Silence());
    SetDomain(1, "quiet.com");
    Page();
    Click(Group(1).Whois());
    // While the look-up waits, the page goes on answering.
    Click(Group(1).Speed()->RightArrow());
    EXPECT_EQ(Text(Group(1).SpeedValue()), "12/分钟");
    // Still disabled after the arrow was handled, so the speed changed during the look-up and not
    // after it.
    EXPECT_FALSE(Group(1).Whois()->isEnabled());
    // No answer arrives, so the look-up has to give up by itself before the button comes back.
    EXPECT_TRUE(WaitFor([&] { return Group(1).Whois()->isEnabled(); }));
    EXPECT_EQ(Text(Group(1).StatusValue()), "");
    EXPECT_EQ(Text(Group(1).DomainValue()), "quiet.com");
    EXPECT_TRUE(Messages().empty());
}

// A domain whose earlier order is unclear starts only when the user says so, once.
TEST_F(SnipePageTest, AnUnclearOrderOfTheDomainIsAskedAboutBeforeTheStart) {
    FakeRegistrar registrar;
    registrar.SetReply(FakeReply::Text("result=busy"));
    SetInterfaces(1, {RegistrarInterface(registrar, "/reg?domain=$DOMAIN$", "REGISTERED")});
    SetDomain(1, "unclear.com");
    State().Task1Interval = 40;
    const auto store = State().Orders.Store();
    ASSERT_TRUE(store);
    int64_t row = 0;
    // WriteOpen fills in the row number that SetOutcome needs, so the order must be opened before
    // it can be marked ambiguous.
    ASSERT_TRUE(store->WriteOpen({.Domain = "unclear.com", .Interface = "Fake"}, row).Ok());
    ASSERT_TRUE(store->SetOutcome(row, {OrderState::Ambiguous}).Ok());
    Page();
    {
        // Stands before the click, since the question can come up while the click is still being
        // handled. The block ends this answerer before the one that says yes is made.
        QuestionAnswerer no(QMessageBox::No);
        Click(Group(1).StartStop());
        // Must hold before Asked[0] is read, which is why the test stops here on failure.
        ASSERT_TRUE(WaitFor([&] { return !no.Asked.empty(); }));
        EXPECT_NE(no.Asked[0].find("unclear.com"), std::string::npos) << no.Asked[0];
    }
    EXPECT_EQ(State().Task1Running.load(), 0);
    EXPECT_EQ(registrar.RequestCount(), 0u);
    {
        QuestionAnswerer yes(QMessageBox::Yes);
        Click(Group(1).StartStop());
        EXPECT_TRUE(WaitFor([&] { return registrar.RequestCount() >= 1; }));
    }
    Click(Group(1).StartStop()); // stops it
    // The stop takes effect on another thread; waiting for it keeps the run from outliving the
    // registrar, a local of this test.
    EXPECT_TRUE(WaitFor([&] { return State().Task1Running.load() == 0; }));
}

} // namespace
} // namespace regsniper::test
