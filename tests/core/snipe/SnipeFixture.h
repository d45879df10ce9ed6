// A fresh program in a throw-away working directory, with the snipe engine's waits shortened
// and the program's messages recorded.
#pragma once
#include "core/shell/CMainApp.h"
#include "core/shell/ThreadRegistry.h"
#include "support/TestWorkDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace regsniper::test {

// Records what the engine writes into a label.
class RecordingLabel : public TextTarget {
public:
    void SetText(const std::string& text) override {
        std::lock_guard lock(mutex_);
        texts_.push_back(text);
    }
    std::vector<std::string> Texts() const {
        std::lock_guard lock(mutex_);
        return texts_;
    }
    std::string Last() const {
        std::lock_guard lock(mutex_);
        return texts_.empty() ? std::string() : texts_.back();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> texts_;
};

class SnipeFixture : public ::testing::Test {
protected:
    SnipeFixture() : app_(std::make_unique<CMainApp>()) {
        using namespace std::chrono_literals;
        State().Snipe.WhoisPause = 20ms;
        State().Snipe.WhoisTimeout = 400ms;
    }
    ~SnipeFixture() override { EndProgram(); }

    AppState& State() { return app_->State; }
    std::vector<std::string> Messages() const { return messages_->Texts(); }
    // Ends the program as its exit does: every thread stopped, system.xml written.
    void EndProgram() {
        messages_.reset();
        app_.reset();
    }

    TestWorkDir dir_;

private:
    std::unique_ptr<CMainApp> app_;
    // Made after the program, so the start-up's own messages are not among them.
    std::unique_ptr<ScopedMessageRecorder> messages_ = std::make_unique<ScopedMessageRecorder>();
};

} // namespace regsniper::test
