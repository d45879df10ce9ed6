#include "core/history/HistoryRecorder.h"

#include "core/history/HistoryDb.h"
#include "core/history/HistoryEventWriter.h"
#include "core/runtime/Messages.h"
#include "core/runtime/ThreadRegistry.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

namespace regsniper {

namespace {

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

uint64_t RunOf(const EngineEvent& event) {
    return std::visit([](const auto& e) { return e.Run; }, event);
}

} // namespace

std::string HistoryUnavailableText(const std::string& error) {
    return "历史记录无法打开，本次运行不记录历史：" + error;
}

std::string HistoryMovedAsideText(const std::string& movedTo) {
    return "历史记录文件已损坏，已改名保存为 " + movedTo + "，并新建了历史记录";
}

// Shared by the recorder and its writer thread, so that either may end first.
struct HistoryRecorder::State {
    HistoryRecorderOptions Options;
    std::unique_ptr<HistoryDb> Db;

    std::mutex Mutex;
    std::condition_variable Written;
    std::deque<EngineEvent> Queue;
    std::map<uint64_t, int64_t> DroppedByRun;
    uint64_t Dropped = 0;
    uint64_t Queued = 0;      // events accepted so far
    uint64_t Done = 0;        // of those, how many the writer has taken and written
    bool FlushWanted = false; // wakes the writer before its next turn
    bool StopWanted = false;
    bool WriterEnded = false;

    void WriterLoop();
};

void HistoryRecorder::State::WriterLoop() {
    std::string error;
    if (!Db->Prune(RetentionCutoffMs(Options.KeepDays, NowMs()), error)) {
        ShowMessage(HistoryUnavailableText(error));
    }
    HistoryEventWriter writer(*Db);
    bool reported = false;
    while (true) {
        Threads().SleepFor(Options.WriteEvery, [this] {
            std::lock_guard lock(Mutex);
            return FlushWanted || StopWanted;
        });
        std::vector<EngineEvent> batch;
        std::map<uint64_t, int64_t> dropped;
        bool last = false;
        {
            std::lock_guard lock(Mutex);
            batch.assign(std::make_move_iterator(Queue.begin()),
                         std::make_move_iterator(Queue.end()));
            Queue.clear();
            dropped.swap(DroppedByRun);
            FlushWanted = false;
            last = StopWanted || Threads().Stopping();
            StopWanted = StopWanted || last;
        }
        if ((!batch.empty() || !dropped.empty()) && !writer.Write(batch, dropped, error) &&
            !reported) {
            // Said once: a store that refuses one batch usually refuses the next ones too.
            reported = true;
            ShowMessage(HistoryUnavailableText(error));
        }
        {
            std::lock_guard lock(Mutex);
            Done += batch.size();
            WriterEnded = last;
        }
        Written.notify_all();
        if (last) {
            Db.reset();
            return;
        }
    }
}

std::shared_ptr<HistoryRecorder> HistoryRecorder::Start(const std::string& path,
                                                        const HistoryRecorderOptions& options) {
    HistoryOpenResult opened;
    auto db = HistoryDb::Open(path, HistoryDb::Mode::ReadWrite, opened);
    if (db == nullptr) {
        ShowMessage(HistoryUnavailableText(opened.Error));
        return nullptr;
    }
    if (opened.Status == HistoryOpenStatus::Recreated) {
        ShowMessage(HistoryMovedAsideText(opened.MovedTo));
    }
    auto state = std::make_shared<State>();
    state->Options = options;
    state->Db = std::move(db);
    if (!Threads().Start([state] { state->WriterLoop(); })) {
        return nullptr; // the program is already ending
    }
    return std::shared_ptr<HistoryRecorder>(new HistoryRecorder(state));
}

HistoryRecorder::~HistoryRecorder() {
    Stop();
}

void HistoryRecorder::OnEvent(const EngineEvent& event) {
    std::lock_guard lock(state_->Mutex);
    if (state_->StopWanted || state_->Queue.size() >= state_->Options.QueueCapacity) {
        ++state_->Dropped;
        ++state_->DroppedByRun[RunOf(event)];
        return;
    }
    state_->Queue.push_back(event);
    ++state_->Queued;
}

void HistoryRecorder::Flush() {
    std::unique_lock lock(state_->Mutex);
    const uint64_t target = state_->Queued;
    state_->FlushWanted = true;
    lock.unlock();
    Threads().WakeAll();
    lock.lock();
    state_->Written.wait(lock, [&] { return state_->Done >= target || state_->WriterEnded; });
}

void HistoryRecorder::Stop() {
    std::unique_lock lock(state_->Mutex);
    state_->StopWanted = true;
    lock.unlock();
    Threads().WakeAll();
    lock.lock();
    state_->Written.wait(lock, [&] { return state_->WriterEnded; });
}

uint64_t HistoryRecorder::Dropped() const {
    std::lock_guard lock(state_->Mutex);
    return state_->Dropped;
}

} // namespace regsniper
