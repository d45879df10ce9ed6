// Where a batch run stands, read from the engines' events: the pass and the row of its latest
// launch, of the pass limit and the list's length. A stopped or finished run leaves nothing.
#pragma once
#include "core/runtime/EngineEvents.h"

#include <cstdint>
#include <optional>

namespace regsniper {

class BatchProgress {
public:
    struct Place {
        int64_t Pass = 0;
        int64_t Passes = 0;
        int64_t Row = 0;
        int64_t Rows = 0;
    };

    // Takes one event of either engine; true when Current() reads differently now.
    bool Take(const EngineEvent& event);
    // Nothing while no batch runs.
    const std::optional<Place>& Current() const { return place_; }

private:
    uint64_t run_ = 0;
    std::optional<Place> place_;
};

} // namespace regsniper
