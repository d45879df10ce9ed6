/*
 * Builds the paths of a zone's dated files and finds out which days are held by listing the zone's
 * folder on every call, with no index kept in memory. A day is reported as held only when it has a
 * .names file, while pruning goes by every file whose name starts like a date. DayAndDayBefore
 * picks from the sorted list that ZoneDays returns. A folder that cannot be opened counts as
 * empty.
 */
#include "core/zones/ZoneStore.h"

#include "core/platform/CivilTime.h"

#include <algorithm>
#include <filesystem>

namespace regsniper {

namespace fs = std::filesystem;

namespace {

// A day's files: "2027-01-04.zone.gz", "2027-01-04.names" and a download's ".part".
std::string DayOfFile(const std::string& name) {
    // The length test comes first so that positions 4 and 7 exist. An empty result tells callers
    // that the file belongs to no day.
    if (name.size() < 10 || name[4] != '-' || name[7] != '-') {
        return {};
    }
    return name.substr(0, 10);
}

} // namespace

std::string ZoneFolder(const std::string& workDir, const std::string& zone) {
    return (fs::path(workDir) / "zones" / zone).string();
}

std::string ZoneFilePath(const std::string& workDir, const std::string& zone,
                         const std::string& day) {
    return (fs::path(ZoneFolder(workDir, zone)) / (day + ".zone.gz")).string();
}

std::string ZoneNamesPath(const std::string& workDir, const std::string& zone,
                          const std::string& day) {
    return (fs::path(ZoneFolder(workDir, zone)) / (day + ".names")).string();
}

std::string UtcDay(std::time_t moment) {
    const std::tm utc = UtcCalendar(moment).value_or(std::tm{});
    char day[16];
    std::strftime(day, sizeof day, "%Y-%m-%d", &utc);
    return day;
}

std::vector<std::string> ZoneDays(const std::string& workDir, const std::string& zone) {
    std::vector<std::string> days;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(ZoneFolder(workDir, zone), error)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".names") && !DayOfFile(name).empty()) {
            days.push_back(DayOfFile(name));
        }
    }
    // Directory order is unspecified. Dates written year first sort as text in calendar order.
    std::sort(days.begin(), days.end());
    return days;
}

std::optional<ZoneDayPair> DayAndDayBefore(const std::string& workDir, const std::string& zone,
                                           const std::string& day) {
    const std::vector<std::string> days = ZoneDays(workDir, zone);
    // An empty `day` takes the last entry, but end() - 1 is valid only when the list has one.
    const auto at = day.empty() ? (days.empty() ? days.end() : days.end() - 1)
                                : std::find(days.begin(), days.end(), day);
    if (at == days.end() || at == days.begin()) {
        return std::nullopt;
    }
    // The entry before is the previous day held, not the calendar day before: with 2027-01-02 and
    // 2027-01-04 held, asking for the latter gives 2027-01-02 as Before.
    return ZoneDayPair{*(at - 1), *at};
}

std::string NoDaysText(const std::string& zone, const std::string& day) {
    return "zone " + zone + " has no name set of " + (day.empty() ? "two days" : day) +
           " and the day before under zones/ (zones fetch makes one a day)";
}

void PruneZoneDays(const std::string& workDir, const std::string& zone, int keepDays) {
    std::vector<std::string> days;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(ZoneFolder(workDir, zone), error)) {
        const std::string day = DayOfFile(entry.path().filename().string());
        if (!day.empty()) {
            days.push_back(day);
        }
    }
    std::sort(days.begin(), days.end());
    // A day with several files was pushed once for each. Without this, `keep` would count files
    // instead of days.
    days.erase(std::unique(days.begin(), days.end()), days.end());
    // Raised to 1 before the cast, as a negative int would turn into a huge size_t.
    const size_t keep = static_cast<size_t>(std::max(keepDays, 1));
    if (days.size() <= keep) {
        return;
    }
    // With five days from 2027-01-01 and `keep` 2, index 3 gives 2027-01-04, and the three earlier
    // days go.
    const std::string& firstKept = days[days.size() - keep];
    for (const auto& entry : fs::directory_iterator(ZoneFolder(workDir, zone), error)) {
        const std::string day = DayOfFile(entry.path().filename().string());
        if (!day.empty() && day < firstKept) {
            fs::remove(entry.path(), error);
        }
    }
}

std::vector<std::string> StoredZones(const std::string& workDir) {
    std::vector<std::string> zones;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(fs::path(workDir) / "zones", error)) {
        if (entry.is_directory(error)) {
            zones.push_back(entry.path().filename().string());
        }
    }
    std::sort(zones.begin(), zones.end());
    return zones;
}

} // namespace regsniper
