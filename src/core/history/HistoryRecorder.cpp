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

// A writer's statement waits this long for another process's write before its batch goes back
// to the queue: short, so that a stop never waits long on a store held elsewhere.
constexpr int kWriterBusyMs = 200;
// How long the last write at the exit waits for the store.
constexpr int kExitBusyMs = 2000;

uint64_t RunOf(const EngineEvent& event) {
    return std::visit([](const auto& e) { return e.Run; }, event);
}

} // namespace

std::string HistoryUnavailableText(const std::string& error) {
    return "历史记录无法打开，本次运行不记录历史：" + error;
}

std::string HistoryWriteFailedText(const std::string& error) {
    return "历史记录写入失败：" + error;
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
    bool Reported = false;   // a failed write was said
    std::string LastError;   // why the last batch the store did not take was refused
    int64_t PruneCutoff = 0; // the retention still to do (0: none); Pruning says it under Mutex

    std::mutex Mutex;
    std::condition_variable Written;
    std::deque<EngineEvent> Queue;
    std::map<uint64_t, int64_t> DroppedByRun;
    size_t Taken = 0; // events a writer holds while it writes them (they count as queued)
    uint64_t Dropped = 0;
    uint64_t Queued = 0;        // events accepted so far
    uint64_t Done = 0;          // of those, how many a writer has taken and written
    uint64_t Requeued = 0;      // batches the store did not take, put back to be written again
    bool Pruning = false;       // the start-up retention is not done yet
    bool FlushWanted = false;   // wakes the writer before its next turn
    bool StopWanted = false;    // Stop was called: later events are dropped
    bool WriterRunning = false; // a writer thread is live (or about to start)

    std::mutex StopMutex; // one Stop at a time
    bool Closed = false;  // under StopMutex

    // Starts a writer thread when none runs; under Mutex (the registry never takes it).
    void WakeWriter();
    void WriterLoop();
    // Writes what is queued now; returns how many events were written. A batch the store did
    // not take goes back to the front of the queue, in order, for the next turn: no event is
    // lost to a busy store and a run keeps its one row.
    uint64_t WriteQueued();
    // One step of the retention, between two writes, so a large prune never holds them back.
    void PruneStep();
    void Report(const std::string& text);
};

void HistoryRecorder::State::Report(const std::string& text) {
    // Said once: a store that refuses one batch usually refuses the next ones too.
    if (!Reported) {
        Reported = true;
        ShowMessage(text);
    }
}

uint64_t HistoryRecorder::State::WriteQueued() {
    std::vector<EngineEvent> batch;
    std::map<uint64_t, int64_t> dropped;
    {
        std::lock_guard lock(Mutex);
        batch.assign(std::make_move_iterator(Queue.begin()), std::make_move_iterator(Queue.end()));
        Queue.clear();
        dropped.swap(DroppedByRun);
        Taken = batch.size();
    }
    if (batch.empty() && dropped.empty()) {
        return 0;
    }
    const auto result = Writer->Write(batch, dropped, LastError);
    if (result == HistoryEventWriter::Result::Failed) {
        Report(HistoryWriteFailedText(LastError));
    }
    std::lock_guard lock(Mutex);
    Taken = 0;
    if (result == HistoryEventWriter::Result::Written) {
        return batch.size();
    }
    ++Requeued;
    Queue.insert(Queue.begin(), std::make_move_iterator(batch.begin()),
                 std::make_move_iterator(batch.end()));
    for (const auto& [run, count] : dropped) {
        DroppedByRun[run] += count;
    }
    return 0;
}

void HistoryRecorder::State::PruneStep() {
    if (PruneCutoff == 0) {
        return;
    }
    std::string error;
    switch (Db->PruneSome(PruneCutoff, Options.PruneStepRows, error)) {
    case HistoryDb::PruneStep::Deleted:
    case HistoryDb::PruneStep::Busy:
        return;
    case HistoryDb::PruneStep::Failed:
        Report(HistoryWriteFailedText(error));
        [[fallthrough]];
    case HistoryDb::PruneStep::Done: {
        PruneCutoff = 0;
        std::lock_guard lock(Mutex);
        Pruning = false;
        Written.notify_all();
        return;
    }
    }
}

void HistoryRecorder::State::WakeWriter() {
    if (WriterRunning) {
        return;
    }
    // The writer lives only while there is something to write, as the event dispatcher does:
    // an idle program has no thread of it. At the program's exit none starts; what the ending
    // engines still report stays queued for Stop, which the exit runs after them.
    WriterRunning = Threads().Start([self = shared_from_this()] { self->WriterLoop(); });
}

void HistoryRecorder::State::WriterLoop() {
    while (true) {
        if (PruneCutoff == 0) {
            Threads().SleepFor(Options.WriteEvery, [this] {
                std::lock_guard lock(Mutex);
                return FlushWanted || StopWanted;
            });
        }
        {
            std::lock_guard lock(Mutex);
            FlushWanted = false;
            if (Queue.empty() && DroppedByRun.empty() && PruneCutoff == 0) {
                WriterRunning = false;
                Written.notify_all();
                return;
            }
        }
        const uint64_t written = WriteQueued();
        {
            std::lock_guard lock(Mutex);
            Done += written;
            Written.notify_all();
            if (StopWanted || Threads().Stopping()) {
                WriterRunning = false;
                return;
            }
        }
        PruneStep();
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
    state->Db->SetBusyTimeout(kWriterBusyMs);
    state->Writer = std::make_unique<HistoryEventWriter>(*state->Db);
    state->PruneCutoff = RetentionCutoffMs(options.KeepDays, NowMs());
    state->Pruning = state->PruneCutoff != 0;
    {
        std::lock_guard lock(state->Mutex);
        state->WakeWriter(); // its first job: the pruning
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
    if (state_->StopWanted ||
        state_->Queue.size() + state_->Taken >= state_->Options.QueueCapacity) {
        ++state_->Dropped;
        ++state_->DroppedByRun[RunOf(event)];
        return;
    }
    state_->Queue.push_back(event);
    ++state_->Queued;
    state_->WakeWriter();
}

void HistoryRecorder::Flush() {
    std::unique_lock lock(state_->Mutex);
    const uint64_t target = state_->Queued;
    state_->FlushWanted = true;
    lock.unlock();
    Threads().WakeAll();
    lock.lock();
    state_->Written.wait(lock, [&] {
        return (state_->Done >= target && !state_->Pruning) || !state_->WriterRunning;
    });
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
    // What no writer took: the ends of runs cut short by the exit. Another process may hold the
    // store a moment longer: wait for it a little, then say what could not be kept.
    state_->Db->SetBusyTimeout(kExitBusyMs);
    state_->WriteQueued();
    // A run shorter than the writer's first turn still gets one step of the retention: a
    // bounded transaction, so the exit stays prompt; the rest waits for the next start.
    state_->PruneStep();
    lock.lock();
    const bool lost = !state_->Queue.empty();
    lock.unlock();
    if (lost) {
        state_->Report(HistoryWriteFailedText(state_->LastError));
    }
    state_->Writer.reset();
    state_->Db.reset();
    state_->Closed = true;
}

uint64_t HistoryRecorder::Dropped() const {
    std::lock_guard lock(state_->Mutex);
    return state_->Dropped;
}

uint64_t HistoryRecorder::Requeued() const {
    std::lock_guard lock(state_->Mutex);
    return state_->Requeued;
}

} // namespace regsniper
