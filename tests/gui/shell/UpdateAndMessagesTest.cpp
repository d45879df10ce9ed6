#include "ShellFixture.h"

#include "core/shell/Messages.h"
#include "core/shell/ThreadRegistry.h"
#include "gui/shell/CDIALOG_UPDATE.h"
#include "gui/shell/GuiMessageSink.h"
#include "gui/shell/GuiThread.h"
#include "gui/shell/WidgetTargets.h"
#include "support/FakeFileServer.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <atomic>

using namespace regsniper;
using namespace regsniper::test;
using namespace std::chrono_literals;

namespace {
void WriteUpdater(const TestWorkDir& dir) {
    dir.Write("Update.exe", "#!/bin/sh\ntouch \"$(dirname \"$0\")/updater-ran\"\n");
    std::filesystem::permissions(dir.File("Update.exe"), std::filesystem::perms::owner_all);
}
} // namespace

class UpdateTest : public ShellTest {
protected:
    FakeFileServer server;
    void SetUp() override {
        server.Serve("/u/new_vision.txt", "vision:301\r\n");
        state.Settings.Set("manifest_url", server.Url("/u"));
        WriteUpdater(dir);
        MakeWindow(50ms);
    }
};

TEST_F(UpdateTest, AcceptedUpdateStartsTheUpdaterAndEndsTheWindow) {
    bool asked = false;
    OnModal<CDIALOG_UPDATE>([&](CDIALOG_UPDATE* confirm) {
        asked = true;
        EXPECT_EQ(confirm->findChild<QLabel*>()->text(),
                  QString::fromUtf8("注意:更新之前做好数据保存工作"));
        EXPECT_EQ(confirm->UpdateNowButton()->text(), QString::fromUtf8("现在更新"));
        EXPECT_EQ(confirm->CancelButton()->text(), QString::fromUtf8("取消更新"));
        QTest::mouseClick(confirm->UpdateNowButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return asked; })) << "asked from the update thread";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }));
    EXPECT_EQ(window->result(), QDialog::Accepted) << "ended as OK would";
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(dir.File("updater-ran")); }));
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(UpdateTest, DeclinedUpdateKeepsTheProgramRunningSilently) {
    OnModal<CDIALOG_UPDATE>([](CDIALOG_UPDATE* confirm) {
        QTest::mouseClick(confirm->CancelButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return Threads().Live() == 0; }));
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(std::filesystem::exists(dir.File("updater-ran")));
    EXPECT_TRUE(messages.Texts().empty());
}

// A worker that shows one message through the desktop sink; `Returned` once it went on.
class WorkerMessage : public ::testing::Test {
protected:
    GuiMessageSink sink;
    std::atomic<bool> Returned{false};

    void SetUp() override { Threads().Reset(); } // no application object: a fresh registry run
    void TearDown() override {
        Threads().StopAll();
        SetGuiClosing(false);
        Threads().Reset();
    }
    void Show(const std::string& text) {
        ASSERT_TRUE(Threads().Start([this, text] {
            sink.ShowMessage(text);
            Returned = true;
        }));
    }
};

TEST_F(WorkerMessage, BoxWaitsForOk) {
    Show("抢注成功");
    bool shown = false;
    OnModal<QMessageBox>([&](QMessageBox* box) {
        shown = true;
        EXPECT_EQ(box->text(), QString::fromUtf8("抢注成功"));
        QTest::qWait(50);
        EXPECT_FALSE(Returned) << "the worker waits for the user";
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), QString::fromUtf8("确定"));
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Returned.load(); }));
}

TEST_F(WorkerMessage, ExitReleasesAWorkerWaitingForABox) {
    Show("批量注册完成");
    // The GUI thread is busy (not serving events) while the worker asks: its box is queued.
    std::this_thread::sleep_for(100ms);
    const auto start = std::chrono::steady_clock::now();
    StopWorkersServingEvents();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_TRUE(Returned);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no box at exit";
}

TEST(WidgetTargets, TextsFromWorkersArriveInOrderAndStopWithTheWidget) {
    Threads().Reset(); // no application object here: a fresh run of the registry
    auto label = std::make_unique<QLabel>();
    auto target = MakeTextTarget(label.get());
    ASSERT_TRUE(Threads().Start([target] {
        for (int i = 1; i <= 100; ++i) {
            target->SetText(std::to_string(i));
        }
    }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return label->text() == "100"; }));
    target->SetText("queued before the widget goes");
    label.reset();
    target->SetText("after the widget went");
    QCoreApplication::processEvents(); // neither reaches a deleted widget
    Threads().StopAll();
    Threads().Reset();
}
