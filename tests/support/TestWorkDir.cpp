#include "support/TestWorkDir.h"

#include "core/runtime/Messages.h"

#include <atomic>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace regsniper::test {

TestWorkDir::TestWorkDir() : previous_(std::filesystem::current_path()) {
    static std::atomic<int> counter{0};
    // The process id and a random tag: Wine hands the same small ids to test programs that run
    // one after another, and a folder another one still uses must never be taken over.
    static const std::string tag = std::to_string(std::random_device{}() % 1000000);
    path_ = std::filesystem::temp_directory_path() / ("regsniper-test-" + std::to_string(getpid()) +
                                                      "-" + tag + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    std::filesystem::current_path(path_);
}

TestWorkDir::~TestWorkDir() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    // Restores owner access a test may have taken from the top directory, which would block
    // removal.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

void TestWorkDir::Write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(File(name), std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A file that cannot be opened reads as an empty string.
std::string TestWorkDir::Read(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void RecordingMessages::ShowMessage(const std::string& text) {
    {
        std::lock_guard lock(mutex_);
        texts_.push_back(text);
    }
    // Sleeps after unlocking, so Texts() can already see the message during the hold.
    std::this_thread::sleep_for(hold_);
}

void RecordingMessages::ShowSuccess(int task, const std::string& domain) {
    {
        std::lock_guard lock(mutex_);
        catches_.emplace_back(task, domain);
    }
    MessageSink::ShowSuccess(task, domain);
}

std::vector<std::pair<int, std::string>> RecordingMessages::Catches() const {
    std::lock_guard lock(mutex_);
    return catches_;
}

std::vector<std::string> RecordingMessages::Texts() const {
    std::lock_guard lock(mutex_);
    return texts_;
}

ScopedMessageRecorder::ScopedMessageRecorder(std::chrono::milliseconds hold)
    : recorder_(std::make_shared<RecordingMessages>(hold)) {
    SetMessageSink(recorder_);
}

ScopedMessageRecorder::~ScopedMessageRecorder() {
    SetMessageSink(nullptr);
}

} // namespace regsniper::test
