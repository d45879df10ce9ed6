// Test fixtures shared by every test program: a throw-away working directory that the process
// moves into, and a message sink that records the program's messages.
#pragma once
#include "core/runtime/Ports.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace regsniper::test {

// Creates a fresh directory under the system temp folder, makes it the current directory, and
// on destruction goes back and removes it.
class TestWorkDir {
public:
    TestWorkDir();
    ~TestWorkDir();
    TestWorkDir(const TestWorkDir&) = delete;
    TestWorkDir& operator=(const TestWorkDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path File(const std::string& name) const { return path_ / name; }
    void Write(const std::string& name, const std::string& bytes) const;
    std::string Read(const std::string& name) const;

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

// Records every message; installed as the program's message sink while it lives. With a hold,
// each call then keeps its caller waiting that long, as a desktop message box keeps its thread
// until OK is pressed: an engine that waits on a message shows up as a slow or stalled engine.
// A catch is recorded as its text "抢注成功" and, beside, as the task and domain it names.
class RecordingMessages : public MessageSink {
public:
    explicit RecordingMessages(std::chrono::milliseconds hold = {}) : hold_(hold) {}
    void ShowMessage(const std::string& text) override;
    void ShowSuccess(int task, const std::string& domain) override;
    std::vector<std::string> Texts() const;
    std::vector<std::pair<int, std::string>> Catches() const;

private:
    const std::chrono::milliseconds hold_;
    mutable std::mutex mutex_;
    std::vector<std::string> texts_;
    std::vector<std::pair<int, std::string>> catches_;
};

// How long the tests' box-like sink holds each message: long against the engines' test paces.
inline constexpr std::chrono::milliseconds kBoxHold{1000};

// Installs a fresh RecordingMessages as the message sink and removes it again at scope end.
class ScopedMessageRecorder {
public:
    explicit ScopedMessageRecorder(std::chrono::milliseconds hold = {});
    ~ScopedMessageRecorder();
    std::vector<std::string> Texts() const { return recorder_->Texts(); }
    std::vector<std::pair<int, std::string>> Catches() const { return recorder_->Catches(); }

private:
    std::shared_ptr<RecordingMessages> recorder_;
};

} // namespace regsniper::test
