// The snipe page on its own, over a fresh program in a throw-away working directory: engine
// waits shortened through the state, messages recorded, the page shown at the size the main
// window gives it.
#pragma once
#include "app/CMainApp.h"
#include "gui/snipe/CRegOneDomain.h"
#include "gui/snipe/SnipeTaskGroup.h"
#include "support/FakeRegistrar.h"
#include "support/LocalClockWait.h"
#include "support/TestWorkDir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace regsniper::test {

// The page area of the main window at its default size (803 × 593): the window less its
// banner, tab strip, status bar and the pane's frame.
inline QSize PageSize() {
    return {801, 479};
}

inline ApiInfo Interface(const std::string& name, bool enabled = true) {
    ApiInfo api;
    api.InterFaceName = name;
    api.Enabled = enabled;
    return api;
}

// An interface that sends to `registrar` (at `target`) and takes `success` for a registration.
inline ApiInfo RegistrarInterface(const FakeRegistrar& registrar, const std::string& target,
                                  const std::string& success) {
    ApiInfo api = Interface("Fake");
    api.CommonUrl = registrar.Url(target);
    api.SuccessValue = success;
    return api;
}

class SnipePageTest : public ::testing::Test {
protected:
    SnipePageTest() : app_(std::make_unique<CMainApp>()) {
        using namespace std::chrono_literals;
        app_->OpenJournal();
        State().Snipe.WhoisTimeout = 300ms;
        State().Snipe.LaunchGap = 5ms;
        FollowLocalClock(State().Snipe);
    }
    ~SnipePageTest() override {
        page_.reset();
        messages_.reset();
        app_.reset();
    }

    AppState& State() { return app_->State; }

    // Builds and shows the page (call after preparing the state the page starts from).
    CRegOneDomain& Page() {
        if (!page_) {
            page_ = std::make_unique<CRegOneDomain>(State(), nullptr);
            page_->resize(PageSize());
            page_->show();
        }
        return *page_;
    }
    SnipeTaskGroup& Group(int task) { return *Page().Group(task); }

    void SetInterfaces(int task, ApiList interfaces) {
        std::lock_guard lock(State().InterfacesLock);
        State().Task(task).Interfaces = std::move(interfaces);
    }
    ApiList Interfaces(int task) {
        std::lock_guard lock(State().InterfacesLock);
        return State().Task(task).Interfaces;
    }
    // Task `task` sending every `interval` ms to `registrar`, which never registers (every
    // reply "busy"), and the page shown: ready to be started with its button.
    void PrepareBusyTask(FakeRegistrar& registrar, int task, int32_t interval) {
        registrar.SetReply(FakeReply::Text("busy"));
        SetInterfaces(task, {RegistrarInterface(registrar, "/reg", "never")});
        SetDomain(task, "wanted.com");
        State().Task(task).Interval = interval;
        Page();
    }
    void SetDomain(int task, const std::string& domain) {
        std::lock_guard lock(State().TasksLock);
        State().Task(task).Domain.Domain = domain;
    }
    DomainInfo Record(int task) {
        std::lock_guard lock(State().TasksLock);
        return State().Task(task).Domain;
    }
    std::vector<std::string> Messages() const { return messages_->Texts(); }

    static void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    static std::string Text(const QLabel* label) { return label->text().toStdString(); }
    static std::vector<std::string> Items(const QComboBox* list) {
        std::vector<std::string> items;
        for (int i = 0; i < list->count(); ++i) {
            items.push_back(list->itemText(i).toStdString());
        }
        return items;
    }
    // Serves the window's events until `done` holds (at most `limit`).
    static bool WaitFor(const std::function<bool()>& done,
                        std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        return QTest::qWaitFor(done, static_cast<int>(limit.count()));
    }

    TestWorkDir dir_;

private:
    std::unique_ptr<CMainApp> app_;
    std::unique_ptr<ScopedMessageRecorder> messages_ = std::make_unique<ScopedMessageRecorder>();
    std::unique_ptr<CRegOneDomain> page_;
};

} // namespace regsniper::test
