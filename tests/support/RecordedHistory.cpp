/*
 * Replays the given events, run by run, through a real HistoryRecorder into the history file.
 */
#include "support/RecordedHistory.h"

#include "core/history/HistoryDb.h"
#include "core/history/HistoryRecorder.h"

namespace regsniper::test {

bool RecordHistory(const std::vector<std::vector<EngineEvent>>& runs) {
    HistoryRecorderOptions keepAll;
    keepAll.KeepDays = 0;
    auto recorder = HistoryRecorder::Start(kHistoryFileName, keepAll);
    if (!recorder) {
        return false;
    }
    for (const auto& run : runs) {
        for (const auto& event : run) {
            recorder->OnEvent(event);
        }
    }
    // Stopped before returning, so that a test opens the store only after the recorder is done
    // with it.
    recorder->Stop();
    return true;
}

} // namespace regsniper::test
