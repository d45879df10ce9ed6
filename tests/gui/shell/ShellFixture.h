// The desktop program as the tests build it: a working directory with the shipped settings
// database, an empty system.xml and the skin; the program's messages recorded; the application
// object; and the main window, made on demand so a test can change settings first.
#pragma once
#include "app/CMainApp.h"
#include "gui/shell/CMainDlg.h"
#include "gui/support/OnModal.h"
#include "support/ProgramDir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace regsniper::test {

struct ShellWorkDir : ProgramDir {
    ShellWorkDir() {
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

    // `trayPresent`: whether the desktop has a tray (the offscreen platform has none).
    void MakeWindow(std::chrono::milliseconds updateDelay = std::chrono::minutes(10),
                    std::function<bool()> trayPresent = {}) {
        window = std::make_unique<CMainDlg>(state, nullptr, updateDelay, std::move(trayPresent));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override {
        window.reset();
        qApp->setStyleSheet(QString());
    }
};

// What one message box showed when it was answered.
struct SeenBox {
    std::string Text;
    std::string Repeats; // the line beneath the message that counts its repeats
    int BoxesOnScreen = 0;
    bool PlainText = false;
    bool Forced = false; // `ready` never held: answered anyway so that the test cannot hang
};

// Answers every message box that comes up with OK once `ready(box)` holds (or after 3 s), and
// records what each showed. A box runs a nested event loop, so answering happens from a timer.
class BoxAnswerer {
public:
    explicit BoxAnswerer(std::function<bool(QMessageBox&)> ready =
                             [](QMessageBox&) { return true; })
        : ready_(std::move(ready)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start(5);
    }
    std::vector<SeenBox> Seen;

private:
    void Poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        if (box != current_) {
            current_ = box;
            since_ = std::chrono::steady_clock::now();
        }
        const bool forced = std::chrono::steady_clock::now() - since_ > std::chrono::seconds(3);
        if (!ready_(*box) && !forced) {
            return;
        }
        int onScreen = 0;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            onScreen += qobject_cast<QMessageBox*>(window) != nullptr && window->isVisible();
        }
        Seen.push_back({box->text().toStdString(), box->informativeText().toStdString(), onScreen,
                        box->textFormat() == Qt::PlainText, forced});
        current_ = nullptr;
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    }

    std::function<bool(QMessageBox&)> ready_;
    QTimer timer_;
    QMessageBox* current_ = nullptr;
    std::chrono::steady_clock::time_point since_;
};

inline bool operator==(const SeenBox& a, const SeenBox& b) {
    return a.Text == b.Text && a.Repeats == b.Repeats && a.BoxesOnScreen == b.BoxesOnScreen &&
           a.PlainText == b.PlainText && a.Forced == b.Forced;
}

inline std::ostream& operator<<(std::ostream& out, const SeenBox& box) {
    return out << "{" << box.Text << " | " << box.Repeats << " | on screen " << box.BoxesOnScreen
               << (box.PlainText ? " plain" : " markup") << (box.Forced ? " forced" : "") << "}";
}

} // namespace regsniper::test
