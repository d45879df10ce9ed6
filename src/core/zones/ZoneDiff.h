// The names that left a zone from one day to the next, and those that came in: a streaming merge
// of the two days' name-set files, so memory stays small whatever the zone's size.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace regsniper {

struct ZoneDiffCounts {
    uint64_t Before = 0, After = 0, Left = 0, Added = 0;
};

enum class ZoneDiffStatus { Ok, CannotRead };

struct ZoneDiffResult {
    ZoneDiffStatus Status = ZoneDiffStatus::Ok;
    std::string Error;
    ZoneDiffCounts Counts;
};

// Compares `before` with `after` (name-set files); `left` gets each name of `before` missing
// from `after`, `added` (when set) each name of `after` missing from `before`, both in order.
ZoneDiffResult DiffNameSets(const std::string& before, const std::string& after,
                            const std::function<void(std::string_view)>& left,
                            const std::function<void(std::string_view)>& added = {});

} // namespace regsniper
