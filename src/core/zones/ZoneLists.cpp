#include "core/zones/ZoneLists.h"

#include "core/lookup/ListCheck.h"
#include "core/zones/ZoneDropping.h"

namespace regsniper {

ZoneListsUpdate
UpdateZoneLists(const AppState& state, const std::atomic<bool>& cancel,
                const std::function<void(const std::string&, ZoneStage, int64_t)>& progress) {
    ZoneListsUpdate update;
    ZoneFetchOptions fetch;
    fetch.Progress = [&](const std::string& zone, ZoneStage stage, int64_t done, int64_t) {
        progress(zone, stage, done >> 20);
    };
    CzdsResult overall;
    const std::vector<ZoneFetchReport> reports = FetchZones(state, fetch, overall);
    if (overall.Status != CzdsStatus::Ok) {
        update.Summary = overall.Error;
        return update;
    }
    update.Ok = true;
    const ListCheckOptions check = ConfiguredListCheckOptions(state);
    for (const ZoneFetchReport& report : reports) {
        if (cancel) {
            break;
        }
        if (!report.Ok() && !report.AlreadyThere) {
            update.Ok = false;
            update.Summary += report.Zone + ": " +
                              (report.Download.Status != CzdsStatus::Ok ? report.Download.Error
                                                                        : report.Reduce.Error) +
                              "\n";
            continue;
        }
        progress(report.Zone, ZoneStage::Check, 0);
        const ZoneDroppingResult found =
            FindDroppingNames(state, report.Zone, "", check,
                              DefaultListCheckHooks(state, ConfiguredLookupSource(state)), cancel);
        std::string error;
        if (found.Status != ZoneDroppingStatus::Ok) {
            update.Summary += report.Zone + ": " + found.Error + "\n";
        } else if (!WriteDroppingLists(state, found.Dropping, error)) {
            update.Ok = false;
            update.Summary += report.Zone + ": " + error + "\n";
        } else {
            update.Summary += report.Zone + ": " + std::to_string(found.Left) + " left, " +
                              std::to_string(found.Dropping.size()) + " dropping\n";
        }
    }
    return update;
}

} // namespace regsniper
