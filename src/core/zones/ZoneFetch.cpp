#include "core/zones/ZoneFetch.h"

#include "core/app/AppState.h"
#include "core/zones/ZoneStore.h"

#include <algorithm>
#include <filesystem>

namespace regsniper {

namespace fs = std::filesystem;

namespace {

// A zone's name from the server becomes a folder name: letters, digits and hyphens only
// ("com", "xn--p1ai"), never a path.
bool IsZoneName(const std::string& zone) {
    return !zone.empty() && std::all_of(zone.begin(), zone.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

} // namespace

const char* ZoneStageWord(ZoneStage stage) {
    switch (stage) {
    case ZoneStage::Download:
        return "download";
    case ZoneStage::Reduce:
        return "reduce";
    case ZoneStage::Check:
        break;
    }
    return "check";
}

CzdsAccount ConfiguredCzdsAccount(const AppState& state) {
    const SettingsTable& settings = state.Settings;
    return {settings.Get("czds_auth_url"), settings.Get("czds_links_url"),
            settings.Get("czds_username"), settings.Get("czds_password"),
            (fs::path(state.PathInWorkDir("zones")) / "czds-token").string()};
}

std::vector<ZoneFetchReport> FetchZones(const AppState& state, const ZoneFetchOptions& options,
                                        CzdsResult& overall) {
    const std::string workDir = state.PathInWorkDir("");
    std::error_code error;
    fs::create_directories(fs::path(workDir) / "zones", error);
    CzdsClient czds(ConfiguredCzdsAccount(state));
    std::vector<std::string> links;
    overall = czds.Links(links);
    std::vector<ZoneFetchReport> reports;
    if (overall.Status != CzdsStatus::Ok) {
        return reports;
    }
    const std::string day = UtcDay(options.Now != 0 ? options.Now : std::time(nullptr));
    const int keepDays = state.Settings.GetNumber("zones_keep_days");
    ZoneReduceOptions reduce;
    reduce.MemoryBytes =
        static_cast<size_t>(std::max(state.Settings.GetNumber("zones_memory_mb"), 1)) << 20;
    for (const std::string& link : links) {
        const std::string zone = ZoneOfLink(link);
        if (!IsZoneName(zone) ||
            (!options.Zones.empty() &&
             std::find(options.Zones.begin(), options.Zones.end(), zone) == options.Zones.end())) {
            continue;
        }
        ZoneFetchReport report;
        report.Zone = zone;
        report.Day = day;
        const std::string names = ZoneNamesPath(workDir, zone, day);
        if (fs::exists(names, error)) {
            report.AlreadyThere = true;
            reports.push_back(std::move(report));
            continue;
        }
        fs::create_directories(ZoneFolder(workDir, zone), error);
        const std::string file = ZoneFilePath(workDir, zone, day);
        if (!fs::exists(file, error)) {
            report.Download = czds.Download(link, file, [&](int64_t done, int64_t total) {
                if (options.Progress) {
                    options.Progress(zone, ZoneStage::Download, done, total);
                }
            });
        }
        if (report.Download.Status == CzdsStatus::Ok) {
            reduce.Progress = [&](uint64_t done) {
                if (options.Progress) {
                    options.Progress(zone, ZoneStage::Reduce, static_cast<int64_t>(done), -1);
                }
            };
            // Written beside its name and renamed, so a set cut short is never taken for the day.
            const std::string part = names + ".part";
            report.Reduce = ReduceZoneFile(file, zone, part, reduce);
            if (report.Reduce.Status == ZoneReduceStatus::Ok) {
                fs::rename(part, names, error);
            } else {
                fs::remove(part, error);
                if (report.Reduce.Status == ZoneReduceStatus::Corrupt) {
                    fs::remove(file, error); // fetched whole again next time
                }
            }
            PruneZoneDays(workDir, zone, keepDays);
        }
        reports.push_back(std::move(report));
    }
    return reports;
}

} // namespace regsniper
