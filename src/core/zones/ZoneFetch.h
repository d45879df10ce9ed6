// The day's zone files fetched from CZDS for the zones asked for (or every approved one), each
// reduced to its name set once it is whole, and the days past those kept pruned.
#pragma once
#include "core/zones/CzdsClient.h"
#include "core/zones/ZoneReduce.h"

#include <functional>
#include <string>
#include <vector>

namespace regsniper {

struct AppState;

struct ZoneFetchReport {
    std::string Zone;
    std::string Day;
    bool AlreadyThere = false; // the day's name set was made before: nothing fetched
    CzdsResult Download;
    ZoneReduceResult Reduce;

    bool Ok() const {
        return Download.Status == CzdsStatus::Ok && Reduce.Status == ZoneReduceStatus::Ok;
    }
};

// What a zone update is doing: downloading a zone file, reducing it, checking the names that left.
enum class ZoneStage { Download, Reduce, Check };

// "download", "reduce", "check".
const char* ZoneStageWord(ZoneStage stage);

struct ZoneFetchOptions {
    std::vector<std::string> Zones; // empty: every zone the account may download
    std::time_t Now = 0;            // 0: the clock; the day fetched is its UTC day
    // What happens now: the zone, the stage, bytes done and the whole (-1: unknown).
    std::function<void(const std::string&, ZoneStage, int64_t, int64_t)> Progress;
};

// The account and addresses of the settings of `state`; the token cached under zones/.
CzdsAccount ConfiguredCzdsAccount(const AppState& state);

// Fetches and reduces; `overall` says why nothing could be fetched (no account, refused, the
// list of links unreachable), the reports say how each zone went.
std::vector<ZoneFetchReport> FetchZones(const AppState& state, const ZoneFetchOptions& options,
                                        CzdsResult& overall);

} // namespace regsniper
