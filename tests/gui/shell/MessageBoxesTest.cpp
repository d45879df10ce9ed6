// The desktop message boxes: workers never wait for one, boxes never nest, repeats are counted
// on one box, "抢注成功" goes first naming its task and domain (each catch a box of its own), and
// a closing program shows workers' messages no more.
#include "ShellFixture.h"

#include "core/runtime/ThreadRegistry.h"
#include "gui/shell/GuiMessageSink.h"
#include "gui/shell/GuiThread.h"
#include "support/FreshThreads.h"
#include "support/Wait.h"

#include <atomic>
#include <thread>

using namespace regsniper;
using namespace regsniper::test;
using namespace std::chrono_literals;

namespace {
const std::string kTaskEnded = "任务1退出";

// Waits without serving the GUI thread's events, as a busy GUI thread would.
bool WaitWithoutEvents(const std::atomic<bool>& flag) {
    return WaitUntil([&] { return flag.load(); }, 5s);
}
} // namespace

// No application object: each test runs on a fresh run of the registry.
class MessageBoxes : public FreshThreadsTest {
protected:
    GuiMessageSink sink;
    std::atomic<bool> Returned{false};

    void TearDown() override {
        Threads().StopAll();
        SetGuiClosing(false);
    }
    // Runs `report` on a worker thread; `Returned` once it went on.
    void OnWorker(std::function<void()> report) {
        ASSERT_TRUE(Threads().Start([this, report = std::move(report)] {
            report();
            Returned = true;
        }));
    }
};

// Catches come first, in their order, each in a box of its own (the same task and domain caught
// in two runs included); every other text is one box counting its repeats.
TEST_F(MessageBoxes, AFloodFromAWorkerWhileTheGuiIsBusyBecomesOneBoxPerTextCatchesFirst) {
    OnWorker([this] {
        for (int i = 0; i < 200; ++i) {
            sink.ShowMessage(kTaskEnded);
            if (i == 100) {
                sink.ShowSuccess(2, "b.com");
                sink.ShowSuccess(1, "a.com");
                sink.ShowSuccess(1, "a.com");
            }
        }
        sink.ShowMessage("域名<b>a.com</b>已经存在在注册列表中");
    });
    ASSERT_TRUE(WaitWithoutEvents(Returned)) << "the worker must not wait for the GUI thread";

    BoxAnswerer answer;
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer.Seen.size() >= 5; }));
    const std::vector<SeenBox> expected = {
        {"抢注成功\n任务2：b.com", "", 1, true, false},
        {"抢注成功\n任务1：a.com", "", 1, true, false},
        {"抢注成功\n任务1：a.com", "", 1, true, false},
        {kTaskEnded, "此消息共出现 200 次", 1, true, false},
        {"域名<b>a.com</b>已经存在在注册列表中", "", 1, true, false}};
    EXPECT_EQ(answer.Seen, expected);
}

TEST_F(MessageBoxes, RepeatsWhileTheBoxIsOpenAreCountedOnItAndTheWorkerGoesOn) {
    std::atomic<bool> boxOpen{false};
    OnWorker([&] {
        sink.ShowMessage(kTaskEnded);
        WaitWithoutEvents(boxOpen);
        for (int i = 0; i < 20; ++i) {
            sink.ShowMessage(kTaskEnded);
        }
        sink.ShowMessage("任务2退出");
    });
    // OK is pressed only once the worker has gone on and the open box shows every repeat.
    BoxAnswerer answer([&](QMessageBox& box) {
        boxOpen = true;
        return box.text() != QString::fromStdString(kTaskEnded) ||
               (Returned && box.informativeText() == QString::fromUtf8("此消息共出现 21 次"));
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer.Seen.size() >= 2; }));
    const std::vector<SeenBox> expected = {{kTaskEnded, "此消息共出现 21 次", 1, true, false},
                                           {"任务2退出", "", 1, true, false}};
    EXPECT_EQ(answer.Seen, expected);
}

TEST_F(MessageBoxes, OnTheGuiThreadABoxWaitsForOkButNeverOpensInsideAnother) {
    std::vector<std::string> order;
    BoxAnswerer answer([&](QMessageBox& box) {
        if (box.text() == "first" && order.empty()) {
            // A handler that runs while the box is open (its event loop serves the window).
            sink.ShowMessage("second");
            order.push_back("asked inside the open box");
        }
        return true;
    });
    sink.ShowMessage("first");
    order.push_back("first call returned");
    const std::vector<SeenBox> expected = {{"first", "", 1, true, false},
                                           {"second", "", 1, true, false}};
    EXPECT_EQ(answer.Seen, expected);
    EXPECT_EQ(order,
              (std::vector<std::string>{"asked inside the open box", "first call returned"}));
}

TEST_F(MessageBoxes, OnceClosingOnlyTheExitsOwnMessageGetsABox) {
    OnWorker([this] { sink.ShowMessage("批量注册完成"); });
    ASSERT_TRUE(WaitWithoutEvents(Returned));
    BoxAnswerer answer;
    testing::internal::CaptureStderr();
    StopWorkersServingEvents(); // the waiting message is not shown during the exit
    Threads().Reset();
    Returned = false;
    OnWorker([this] { sink.ShowMessage("退出"); });
    ASSERT_TRUE(WaitWithoutEvents(Returned));
    sink.ShowMessage("接口保存失败: Permission denied"); // the exit's save, on the GUI thread
    const std::string printed = testing::internal::GetCapturedStderr();
    // (Qt may print warnings of its own there.)
    EXPECT_NE(printed.find("批量注册完成\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("退出\n"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("接口保存失败"), std::string::npos) << printed;
    const std::vector<SeenBox> expected = {{"接口保存失败: Permission denied", "", 1, true, false}};
    EXPECT_EQ(answer.Seen, expected);
}
