// A bare state for the snipe engine, as the batch tests use one: no program object and no
// working directory, the engine's waits shortened and the program's messages recorded, each
// holding its caller like a desktop box.
#pragma once
#include "core/app/AppState.h"
#include "core/runtime/ThreadRegistry.h"
#include "support/FreshThreads.h"
#include "support/Recorders.h"
#include "support/TestJournal.h"
#include "support/TestWorkDir.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace regsniper::test {

// Gives a task of `state` its domain and interface array, with the interval set (milliseconds).
void GiveTask(AppState& state, int task, const std::string& domain, ApiList interfaces,
              int32_t interval);

// Recording labels on a task's count, start/stop and log ports.
struct TaskLabels {
    std::shared_ptr<RecordingLabel> Count = std::make_shared<RecordingLabel>();
    std::shared_ptr<RecordingLabel> StartStop = std::make_shared<RecordingLabel>();
    std::shared_ptr<RecordingLabel> Log = std::make_shared<RecordingLabel>();
};
TaskLabels WatchTask(AppState& state, int task);

class SnipeFixture : public FreshThreadsTest {
protected:
    SnipeFixture();
    ~SnipeFixture() override;

    AppState& State() { return state_; }
    void GiveTask(int task, const std::string& domain, ApiList interfaces, int32_t interval) {
        test::GiveTask(state_, task, domain, std::move(interfaces), interval);
    }
    TaskLabels WatchTask(int task) { return test::WatchTask(state_, task); }
    std::vector<std::string> Messages() const { return messages_->Texts(); }
    std::vector<std::pair<int, std::string>> Catches() const { return messages_->Catches(); }
    TestJournal& Journal() { return journal_; }

private:
    AppState state_;
    TestJournal journal_{state_};
    // Each message holds its caller as a desktop box would.
    std::unique_ptr<ScopedMessageRecorder> messages_ =
        std::make_unique<ScopedMessageRecorder>(kBoxHold);
};

} // namespace regsniper::test
