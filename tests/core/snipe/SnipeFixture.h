// A fresh program in a throw-away working directory, with the snipe engine's waits shortened
// and the program's messages recorded, each holding its caller like a desktop box.
#pragma once
#include "core/app/CMainApp.h"
#include "core/interfaces/ConfigText.h"
#include "core/runtime/ThreadRegistry.h"
#include "support/TestWorkDir.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace regsniper::test {

// Records what the engine writes into a label, and when.
class RecordingLabel : public TextTarget {
public:
    void SetText(const std::string& text) override {
        std::lock_guard lock(mutex_);
        texts_.push_back(text);
        times_.push_back(std::chrono::steady_clock::now());
    }
    std::vector<std::string> Texts() const {
        std::lock_guard lock(mutex_);
        return texts_;
    }
    std::vector<std::chrono::steady_clock::time_point> Times() const {
        std::lock_guard lock(mutex_);
        return times_;
    }
    size_t Size() const {
        std::lock_guard lock(mutex_);
        return texts_.size();
    }
    std::string Last() const {
        std::lock_guard lock(mutex_);
        return texts_.empty() ? std::string() : texts_.back();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> texts_;
    std::vector<std::chrono::steady_clock::time_point> times_;
};

class SnipeFixture : public ::testing::Test {
protected:
    SnipeFixture() : app_(StartProgram(dir_)) {
        using namespace std::chrono_literals;
        State().Snipe.WhoisTimeout = 400ms;
    }
    ~SnipeFixture() override { EndProgram(); }

    AppState& State() { return app_->State; }

    // Gives a task its domain and interface array, with the interval set (milliseconds).
    void GiveTask(int task, const std::string& domain, ApiList interfaces, int32_t interval) {
        TaskSlot slot = State().Task(task);
        {
            std::lock_guard lock(State().TasksLock);
            slot.Domain.Domain = domain;
        }
        {
            std::lock_guard lock(State().InterfacesLock);
            slot.Interfaces = std::move(interfaces);
        }
        slot.Interval = interval;
    }

    // Installs recording labels on a task's count, start/stop and log ports.
    struct TaskLabels {
        std::shared_ptr<RecordingLabel> Count = std::make_shared<RecordingLabel>();
        std::shared_ptr<RecordingLabel> StartStop = std::make_shared<RecordingLabel>();
        std::shared_ptr<RecordingLabel> Log = std::make_shared<RecordingLabel>();
    };
    TaskLabels WatchTask(int task) {
        TaskLabels labels;
        TaskSlot slot = State().Task(task);
        slot.CountLabel.Set(labels.Count);
        slot.StartLabel.Set(labels.StartStop);
        slot.LogFeed.Set(labels.Log);
        return labels;
    }

    // Waits (bounded) until `done` holds.
    template <class Condition> static bool WaitUntil(Condition done, std::chrono::seconds limit) {
        return test::WaitUntil(done, limit);
    }
    std::vector<std::string> Messages() const { return messages_->Texts(); }
    // Ends the program as its exit does: every thread stopped, system.xml written.
    void EndProgram() {
        messages_.reset();
        app_.reset();
    }

    TestWorkDir dir_;

private:
    // With an empty system.xml, as a first run after setting up leaves it.
    static std::unique_ptr<CMainApp> StartProgram(const TestWorkDir& dir) {
        dir.Write("system.xml", WriteConfigText({}, 0));
        return std::make_unique<CMainApp>();
    }

    std::unique_ptr<CMainApp> app_;
    // Made after the program, so the start-up's own messages are not among them. Each message
    // holds its caller as a desktop box would.
    std::unique_ptr<ScopedMessageRecorder> messages_ =
        std::make_unique<ScopedMessageRecorder>(kBoxHold);
};

} // namespace regsniper::test
