// Quitting while orders are in flight: nothing new is ordered, the orders already sent are
// waited for and journaled with their outcome, at most for the send time-out (what is left then
// stays ambiguous), said in a small window while it lasts, and no message box holds the exit.
#include "ShellFixture.h"

#include "core/batch/BatchEngine.h"
#include "core/batch/PendingCommands.h"
#include "core/runtime/Messages.h"
#include "core/snipe/SnipeTask.h"
#include "gui/shell/DesktopExit.h"
#include "gui/shell/GuiMessageSink.h"
#include "gui/shell/GuiThread.h"
#include "support/FakeRegistrar.h"
#include "support/ScopedTimeouts.h"
#include "support/TestJournal.h"
#include "support/Wait.h"

#include <QLabel>

#include <atomic>
#include <thread>

using namespace regsniper;
using namespace regsniper::test;
using namespace std::chrono_literals;

namespace {

class ExitWithOrdersInFlight : public ShellTest {
protected:
    FakeRegistrar registrar;
    TestJournal journal{state};

    void SetUp() override {
        MakeWindow();
        SetMessageSink(std::make_shared<GuiMessageSink>());
    }
    void TearDown() override {
        SetGuiClosing(false);
        ShellTest::TearDown();
    }
    std::vector<OrderState> States() {
        std::vector<OrderState> states;
        for (const OrderRow& row : journal.Rows()) {
            states.push_back(row.State);
        }
        return states;
    }
};

} // namespace

// The catch comes in while the program waits to end: journaled as a success, said on stderr
// rather than in a box nobody could answer any more.
TEST_F(ExitWithOrdersInFlight, TheExitWaitsForTheReplyOfAnOrderAlreadySent) {
    registrar.SetReply(FakeReply::Text("OK").UntilReleased());
    state.Task1Interfaces = {RegistrarInterface(registrar, "one", "OK", "ERR")};
    state.Task1Domain.Domain = "held.com";
    state.Task1Interval = 86400000;
    StartTask(state, 1);
    ASSERT_TRUE(registrar.WaitForRequests(1, 30s));
    // The reply comes once the exit says what it waits for.
    std::atomic<bool> noticed{false};
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            noticed =
                noticed || (window->objectName() == kInFlightNoticeName && window->isVisible() &&
                            qobject_cast<QLabel*>(window)->text().contains("100"));
        }
    });
    look.start(5);
    std::thread releaser([&] {
        EXPECT_TRUE(WaitUntil([&] { return noticed.load(); }));
        registrar.ReleaseHeld();
    });
    BoxAnswerer answer;
    EndDesktopProgram(app);
    releaser.join();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        EXPECT_NE(window->objectName(), kInFlightNoticeName) << "gone with the wait";
    }
    EXPECT_EQ(States(), std::vector<OrderState>{OrderState::Success});
    EXPECT_EQ(registrar.RequestCount(), 1u);
    EXPECT_TRUE(answer.Seen.empty()) << answer.Seen.front();
}

// The first interface's answer comes while the program ends: the batch worker orders nothing
// through the next one.
TEST_F(ExitWithOrdersInFlight, NothingNewIsOrderedWhileTheProgramEnds) {
    ScopedTimeouts timeouts({.SendQuiet = 1s}); // a fault here ends in a second, not in minutes
    registrar.SetScript([](const RecordedRequest&, size_t n) {
        return n == 0 ? FakeReply::Text("ERR").UntilReleased() : FakeReply::Hang();
    });
    state.InterfaceList = {RegistrarInterface(registrar, "one", "OK", "ERR"),
                           RegistrarInterface(registrar, "two", "OK", "ERR")};
    ASSERT_TRUE(AddPendingDomain(state, {.Domain = "held.com"}));
    StartBatch(state, 1);
    ASSERT_TRUE(registrar.WaitForRequests(1, 30s));
    std::thread releaser([&] {
        if (WaitUntil([&] { return state.Orders.Closing.load(); })) {
            registrar.ReleaseHeld();
        }
    });
    EndDesktopProgram(app);
    releaser.join();
    EXPECT_EQ(States(), std::vector<OrderState>{OrderState::Failure});
    EXPECT_EQ(registrar.RequestCount(), 1u);
}

// A registrar that never answers: the exit ends after the send time-out all the same.
TEST_F(ExitWithOrdersInFlight, TheWaitEndsAtTheSendTimeOutAndLeavesTheOrderAmbiguous) {
    ScopedTimeouts timeouts({.SendQuiet = 1s});
    registrar.SetReply(FakeReply::Hang());
    state.InterfaceList = {RegistrarInterface(registrar, "one", "OK", "ERR")};
    ASSERT_TRUE(AddPendingDomain(state, {.Domain = "held.com"}));
    StartBatch(state, 1);
    ASSERT_TRUE(registrar.WaitForRequests(1, 30s));
    EndDesktopProgram(app);
    EXPECT_EQ(States(), std::vector<OrderState>{OrderState::Ambiguous});
}
