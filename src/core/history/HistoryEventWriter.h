// Turns engine events into rows of the history store, a batch per transaction. Used by the one
// writer thread only: it keeps which row belongs to which run and attempt of this program run.
#pragma once
#include "core/history/HistoryDb.h"
#include "core/history/HistoryStatement.h"
#include "core/runtime/EngineEvents.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace regsniper {

class HistoryEventWriter {
public:
    explicit HistoryEventWriter(HistoryDb& db);

    // Written; Busy: another connection held the store past the busy timeout; Failed: the store
    // refused it (`error` says why). Unless Written nothing of the batch is in the store and the
    // writer is as it was before, so the same batch may be written again later.
    enum class Result { Written, Busy, Failed };

    // Writes `events` and adds `droppedByRun` (events lost to a full queue, by run) to their
    // runs, all in one transaction.
    Result Write(const std::vector<EngineEvent>& events,
                 const std::map<uint64_t, int64_t>& droppedByRun, std::string& error);

private:
    int64_t RunRow(uint64_t run);
    void Apply(const RunStarted& event);
    void Apply(const AttemptLaunched& event);
    void Apply(const AttemptFinished& event);
    void Apply(const RunEnded& event);
    // The history keeps runs and attempts; how an interface was held back is in the log.
    void Apply(const InterfaceHeld&) {}
    bool Check(int code);

    HistoryDb& db_;
    HistoryStatement insertRun_;
    HistoryStatement insertBareRun_;
    HistoryStatement endRun_;
    HistoryStatement addDropped_;
    HistoryStatement insertAttempt_;
    HistoryStatement finishAttempt_;
    std::map<uint64_t, int64_t> runRows_;
    // An attempt's row from its launch until its end: (run, attempt number) -> row.
    std::map<std::pair<uint64_t, int64_t>, int64_t> openAttempts_;
    bool failed_ = false;
    int firstCode_ = SQLITE_OK;
    std::string firstError_;
};

} // namespace regsniper
