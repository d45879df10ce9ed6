#include "gui/batch/BatchProgress.h"

namespace regsniper {

bool BatchProgress::Take(const EngineEvent& event) {
    if (const auto* started = std::get_if<RunStarted>(&event)) {
        if (started->Engine != EngineKind::Batch) {
            return false;
        }
        run_ = started->Run;
        place_ = Place{1, started->Passes, 0, started->DomainCount};
        return true;
    }
    // Only the current run's: the workers of a stopped run may still report after a new start.
    if (const auto* launched = std::get_if<AttemptLaunched>(&event)) {
        if (!place_ || launched->Run != run_ || launched->Place.Pass == 0) {
            return false;
        }
        place_->Pass = launched->Place.Pass;
        place_->Row = launched->Place.Row;
        place_->Rows = launched->Place.Rows;
        return true;
    }
    if (const auto* ended = std::get_if<RunEnded>(&event)) {
        if (!place_ || ended->Run != run_) {
            return false;
        }
        place_.reset();
        return true;
    }
    return false;
}

} // namespace regsniper
