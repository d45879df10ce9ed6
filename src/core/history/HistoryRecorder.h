// The history store's consumer of engine events: OnEvent only puts the event on a bounded queue
// (a full queue drops the event and counts it against its run), and one writer thread of the
// program's registry writes what is queued in a transaction every few milliseconds. A store
// another process holds (its own writer, its start-up prune) makes the writer wait and try the
// same batch again; the retention deletes in small steps between the writes.
#pragma once
#include "core/runtime/EngineEvents.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace regsniper {

struct HistoryRecorderOptions {
    size_t QueueCapacity = 100000;
    std::chrono::milliseconds WriteEvery{50};
    int KeepDays = 90; // attempts older than this are pruned when the writer starts; 0 keeps all
    int PruneStepRows = 2000; // rows the retention deletes per transaction, between two writes
};

class HistoryRecorder : public EventSink {
public:
    // Opens (or makes) the store at `path`, then starts the writer, which first prunes. A store
    // that cannot be opened is reported once through the program's message route and gives
    // null: the program goes on without history. A damaged file is moved aside and reported.
    static std::shared_ptr<HistoryRecorder> Start(const std::string& path,
                                                  const HistoryRecorderOptions& options);
    ~HistoryRecorder() override;

    void OnEvent(const EngineEvent& event) override;

    // Waits until every event queued before the call is written and the start-up retention is
    // done (or the writer has ended).
    void Flush();
    // Writes what is queued, then ends the writer and closes the store; later events are
    // dropped. At the program's exit the writer ends with every other thread, while the ending
    // engines may still report: run after them, Stop writes what they said.
    void Stop();

    // Events lost to a full queue since the start.
    uint64_t Dropped() const;
    // Batches the store did not take (another process held it past the writer's wait, or it
    // refused) and that went back to the queue to be written again.
    uint64_t Requeued() const;

    struct State;

private:
    explicit HistoryRecorder(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

// The message shown once when the store cannot be opened, the one when it refused a write or
// the exit could not write the last events, and the one when a damaged store was moved aside.
std::string HistoryUnavailableText(const std::string& error);
std::string HistoryWriteFailedText(const std::string& error);
std::string HistoryMovedAsideText(const std::string& movedTo);

} // namespace regsniper
