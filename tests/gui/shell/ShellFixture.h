// The desktop program as the tests build it: a working directory with the shipped settings
// database, an empty system.xml and the skin; the program's messages recorded; the application
// object; and the main window, made on demand so a test can change settings first.
#pragma once
#include "core/shell/CMainApp.h"
#include "gui/shell/CMainDlg.h"
#include "support/TestWorkDir.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

namespace regsniper::test {

struct ShellWorkDir : TestWorkDir {
    ShellWorkDir() {
        std::filesystem::copy_file(REGSNIPER_SETTINGS_DB, File("system.mdb"));
        Write("system.xml", "");
        std::filesystem::create_directories(File("skin"));
        std::filesystem::copy_file(std::filesystem::path(REGSNIPER_SOURCE_DIR) /
                                       "resources/skin/积木.she",
                                   File("skin/积木.she"));
    }
};

class ShellTest : public ::testing::Test {
protected:
    ShellWorkDir dir;
    ScopedMessageRecorder messages;
    CMainApp app;
    AppState& state = app.State;
    std::unique_ptr<CMainDlg> window;

    void MakeWindow(std::chrono::milliseconds updateDelay = std::chrono::minutes(10)) {
        window = std::make_unique<CMainDlg>(nullptr, updateDelay);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override {
        window.reset();
        qApp->setStyleSheet(QString());
    }
};

// Once a modal window of type W comes up, runs `act` on it from inside its event loop (a modal
// window runs a nested loop, so the test cannot wait for it on its own stack).
template <class W> void OnModal(std::function<void(W*)> act) {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
        if (auto* window = qobject_cast<W*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(window);
        }
    });
    timer->start(10);
}

} // namespace regsniper::test
