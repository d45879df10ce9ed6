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
struct HistoryRecorder::State : std::enable_shared_from_this<State> {
    HistoryRecorderOptions Options;
    // Used by one writer thread at a time and, once the last has ended, by Stop.
    std::unique_ptr<HistoryDb> Db;
    std::unique_ptr<HistoryEventWriter> Writer;
    bool Reported = false; // a failed write was said

    std::mutex Mutex;
    std::condition_variable Written;
    std::deque<EngineEvent> Queue;
    std::map<uint64_t, int64_t> DroppedByRun;
    uint64_t Dropped = 0;
    uint64_t Queued = 0;        // events accepted so far
    uint64_t Done = 0;          // of those, how many a writer has taken and written
    bool FlushWanted = false;   // wakes the writer before its next turn
    bool StopWanted = false;    // Stop was called: later events are dropped
    bool WriterRunning = false; // a writer thread is live (or about to start)

    std::mutex StopMutex; // one Stop at a time
    bool Closed = false;  // under StopMutex

    // Starts a writer thread when none runs; under Mutex (the registry never takes it).
    void WakeWriter(bool prune);
    void WriterLoop();
    // Writes what is queued now; returns how many events it took.
    uint64_t WriteQueued();
};

uint64_t HistoryRecorder::State::WriteQueued() {
    std::vector<EngineEvent> batch;
    std::map<uint64_t, int64_t> dropped;
    {
        std::lock_guard lock(Mutex);
        batch.assign(std::make_move_iterator(Queue.begin()), std::make_move_iterator(Queue.end()));
        Queue.clear();
        dropped.swap(DroppedByRun);
    }
    std::string error;
    if ((!batch.empty() || !dropped.empty()) && !Writer->Write(batch, dropped, error) &&
        !Reported) {
        // Said once: a store that refuses one batch usually refuses the next ones too.
        Reported = true;
        ShowMessage(HistoryUnavailableText(error));
    }
    return batch.size();
}

void HistoryRecorder::State::WakeWriter(bool prune) {
    if (WriterRunning) {
        return;
    }
    // The writer lives only while there is something to write, as the event dispatcher does:
    // an idle program has no thread of it. At the program's exit none starts; what the ending
    // engines still report stays queued for Stop, which the exit runs after them.
    WriterRunning = Threads().Start([self = shared_from_this(), prune] {
        std::string error;
        if (prune && !self->Db->Prune(RetentionCutoffMs(self->Options.KeepDays, NowMs()), error)) {
            ShowMessage(HistoryUnavailableText(error));
        }
        self->WriterLoop();
    });
}

void HistoryRecorder::State::WriterLoop() {
    while (true) {
        Threads().SleepFor(Options.WriteEvery, [this] {
            std::lock_guard lock(Mutex);
            return FlushWanted || StopWanted;
        });
        {
            std::lock_guard lock(Mutex);
            FlushWanted = false;
            if (Queue.empty() && DroppedByRun.empty()) {
                WriterRunning = false;
                Written.notify_all();
                return;
            }
        }
        const uint64_t written = WriteQueued();
        std::lock_guard lock(Mutex);
        Done += written;
        Written.notify_all();
        if (StopWanted || Threads().Stopping()) {
            WriterRunning = false;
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
    state->Writer = std::make_unique<HistoryEventWriter>(*state->Db);
    {
        std::lock_guard lock(state->Mutex);
        state->WakeWriter(true); // its first job: the pruning
        if (!state->WriterRunning) {
            return nullptr; // the program is already ending
        }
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
    state_->WakeWriter(false);
}

void HistoryRecorder::Flush() {
    std::unique_lock lock(state_->Mutex);
    const uint64_t target = state_->Queued;
    state_->FlushWanted = true;
    lock.unlock();
    Threads().WakeAll();
    lock.lock();
    state_->Written.wait(lock, [&] { return state_->Done >= target || !state_->WriterRunning; });
}

void HistoryRecorder::Stop() {
    std::lock_guard closing(state_->StopMutex);
    if (state_->Closed) {
        return;
    }
    std::unique_lock lock(state_->Mutex);
    state_->StopWanted = true;
    lock.unlock();
    Threads().WakeAll();
    lock.lock();
    state_->Written.wait(lock, [&] { return !state_->WriterRunning; });
    lock.unlock();
    // What no writer took: the ends of runs cut short by the exit.
    state_->WriteQueued();
    state_->Writer.reset();
    state_->Db.reset();
    state_->Closed = true;
}

uint64_t HistoryRecorder::Dropped() const {
    std::lock_guard lock(state_->Mutex);
    return state_->Dropped;
}

} // namespace regsniper
