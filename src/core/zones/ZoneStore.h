// Where a working directory keeps the zones: zones/<zone>/<YYYY-MM-DD>.zone.gz as downloaded and
// <YYYY-MM-DD>.names (its name set) beside it, the days older than the ones kept pruned.
#pragma once
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace regsniper {

std::string ZoneFolder(const std::string& workDir, const std::string& zone);
std::string ZoneFilePath(const std::string& workDir, const std::string& zone,
                         const std::string& day);
std::string ZoneNamesPath(const std::string& workDir, const std::string& zone,
                          const std::string& day);

// "YYYY-MM-DD" of `moment` in UTC: CZDS publishes a zone once a day, by the UTC day.
std::string UtcDay(std::time_t moment);

// The days of `zone` that have a name set, oldest first.
std::vector<std::string> ZoneDays(const std::string& workDir, const std::string& zone);

struct ZoneDayPair {
    std::string Before, Day;
};

// `day` (empty: the newest held) and the day held before it, when both have a name set.
std::optional<ZoneDayPair> DayAndDayBefore(const std::string& workDir, const std::string& zone,
                                           const std::string& day);

// "zone com has no name set of 2027-01-04 and the day before under zones/".
std::string NoDaysText(const std::string& zone, const std::string& day);

// Removes the files of every day but the newest `keepDays` (at least one is kept).
void PruneZoneDays(const std::string& workDir, const std::string& zone, int keepDays);

// The zones a working directory holds (its zones/ folder's sub-folders), sorted.
std::vector<std::string> StoredZones(const std::string& workDir);

} // namespace regsniper
