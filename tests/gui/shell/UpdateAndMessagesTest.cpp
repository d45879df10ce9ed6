#include "ShellFixture.h"

#include "core/runtime/ThreadRegistry.h"
#include "gui/shell/CDIALOG_UPDATE.h"
#include "gui/shell/WidgetTargets.h"
#include "support/FakeFileServer.h"
#include "support/FreshThreads.h"

#include <QLabel>
#include <QPushButton>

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
    // The fixture's members exist by now but the window does not, so the manifest address and the
    // updater are in place before any check can start.
    void SetUp() override {
        server.Serve("/u/new_vision.txt", "vision:301\r\n");
        state.Settings.Set("manifest_url", server.Url("/u"));
        WriteUpdater(dir);
    }
    // The question may come up while the window is still being exposed (its nested loop runs
    // inside that wait), so whoever answers it is in place before the window starts its check.
    void MakeWindowThatAsks() { MakeWindow(50ms); }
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
    MakeWindowThatAsks();
    EXPECT_TRUE(QTest::qWaitFor([&] { return asked; })) << "asked from the update thread";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }));
    EXPECT_EQ(window->result(), QDialog::Accepted) << "ended as OK would";
    // The updater is a separate process, so its marker may appear some time after the window has
    // closed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(dir.File("updater-ran")); }));
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(UpdateTest, DeclinedUpdateKeepsTheProgramRunningSilently) {
    OnModal<CDIALOG_UPDATE>([](CDIALOG_UPDATE* confirm) {
        QTest::mouseClick(confirm->CancelButton(), Qt::LeftButton);
    });
    MakeWindowThatAsks();
    // Waits until no registered worker is left. Checking for the marker sooner would prove
    // nothing, as the update thread could still be about to start the updater.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Threads().Live() == 0; }));
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(std::filesystem::exists(dir.File("updater-ran")));
    EXPECT_TRUE(messages.Texts().empty());
}

// No application object here: the test runs on a fresh run of the registry.
class WidgetTargets : public FreshThreadsTest {};

TEST_F(WidgetTargets, TextsFromWorkersArriveInOrderAndStopWithTheWidget) {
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
}
