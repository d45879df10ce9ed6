// The day's update of the drop lists from the zones, as the batch page runs it: every zone the
// account may download fetched and reduced, the names that left each checked, and those on
// their way to deletion added to the daily lists.
#pragma once
#include "core/zones/ZoneFetch.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace regsniper {

struct AppState;

struct ZoneListsUpdate {
    bool Ok = false;
    std::string Summary; // one line a zone, or why nothing could be fetched
};

// `progress` says what happens now: the zone, the stage and the MiB done (on the calling
// thread). Stops early when `cancel` rises.
ZoneListsUpdate
UpdateZoneLists(const AppState& state, const std::atomic<bool>& cancel,
                const std::function<void(const std::string&, ZoneStage, int64_t)>& progress);

} // namespace regsniper
