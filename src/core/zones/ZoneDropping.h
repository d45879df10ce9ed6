// The names that left a zone on a day, checked through the list check (RDAP/WHOIS at the
// servers' rates): those in redemption or pending delete, with the day each is expected to drop,
// go into the batch page's daily lists (domain/beian_<day>.txt).
#pragma once
#include "core/lookup/ListCheck.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace regsniper {

struct AppState;

struct DroppingName {
    std::string Domain;
    std::string Status;  // "赎回期" or "删除期"
    std::string DropDay; // YYYY-MM-DD, empty when no estimate can be made
};

enum class ZoneDroppingStatus { Ok, NoDays, CannotRead };

struct ZoneDroppingResult {
    ZoneDroppingStatus Status = ZoneDroppingStatus::Ok;
    std::string Error;
    std::string Day;      // the day compared with the one before it
    uint64_t Left = 0;    // names that left the zone that day
    uint64_t Checked = 0; // of those, how many were answered
    std::vector<DroppingName> Dropping;
};

// The names of `zone` that left on `day` (empty: the newest day held), each checked. Stops early
// when `cancel` is raised; what was checked by then is reported.
ZoneDroppingResult FindDroppingNames(const AppState& state, const std::string& zone,
                                     const std::string& day, const ListCheckOptions& options,
                                     const ListCheckHooks& hooks, const std::atomic<bool>& cancel);

// Adds each name with a drop day to that day's list in domain/ (merged with what the list holds,
// each name once, sorted); false with the error when a list cannot be written.
bool WriteDroppingLists(const AppState& state, const std::vector<DroppingName>& names,
                        std::string& error);

} // namespace regsniper
