// The history store's consumer of engine events: OnEvent only puts the event on a bounded queue
// (a full queue drops the event and counts it against its run), and one writer thread of the
// program's registry writes what is queued in a transaction every few milliseconds.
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

    // Waits until every event queued before the call is written (or the writer has ended).
    void Flush();
    // Writes what is queued, then ends the writer and closes the store; later events are
    // dropped. At the program's exit the writer ends with every other thread, while the ending
    // engines may still report: run after them, Stop writes what they said.
    void Stop();

    // Events lost to a full queue since the start.
    uint64_t Dropped() const;

    struct State;

private:
    explicit HistoryRecorder(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

// The message shown once when the store cannot be used, and the one when a damaged store was
// moved aside.
std::string HistoryUnavailableText(const std::string& error);
std::string HistoryMovedAsideText(const std::string& movedTo);

} // namespace regsniper
