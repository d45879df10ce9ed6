// regsniper-cli zones fetch|diff|dropping: the day's zone files from CZDS reduced to name sets,
// the names that left a zone (and came in), and those of them on their way to deletion, which
// go into the batch page's daily lists.
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "cli/Interrupt.h"
#include "core/lookup/ListCheck.h"
#include "core/runtime/ThreadRegistry.h"
#include "core/zones/ZoneDiff.h"
#include "core/zones/ZoneDropping.h"
#include "core/zones/ZoneFetch.h"
#include "core/zones/ZoneStore.h"

#include <climits>
#include <cstdio>
#include <sstream>

namespace regsniper::cli {

namespace {

std::atomic<bool> interrupted{false};

std::vector<std::string> ZoneList(const std::optional<std::string>& text) {
    std::vector<std::string> zones;
    if (!text) {
        return zones;
    }
    std::istringstream items(*text);
    for (std::string zone; std::getline(items, zone, ',');) {
        while (!zone.empty() && zone.front() == '.') {
            zone.erase(0, 1);
        }
        if (zone.empty()) {
            throw UsageError("--zone needs zone names, e.g. com,net");
        }
        for (char& c : zone) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        zones.push_back(zone);
    }
    if (zones.empty()) {
        throw UsageError("--zone needs zone names, e.g. com,net");
    }
    return zones;
}

std::optional<std::string> TakeDay(CliArgs& args) {
    auto day = args.TakeOption("--day");
    if (day && (day->size() != 10 || (*day)[4] != '-' || (*day)[7] != '-')) {
        throw UsageError("--day takes a date as YYYY-MM-DD: " + *day);
    }
    return day;
}

int RunZonesFetch(const GlobalOptions& options, CliArgs& args) {
    ZoneFetchOptions fetch;
    fetch.Zones = ZoneList(args.TakeOption("--zone"));
    args.ExpectEmpty();
    CliSession session(options);
    OnInterrupt([] { Threads().WakeAll(); });
    int64_t lastShown = -1;
    fetch.Progress = [&](const std::string& zone, ZoneStage stage, int64_t done, int64_t total) {
        // A line every 64 MiB and at the end, on stderr, so stdout stays the list of results.
        if (done / (int64_t{64} << 20) == lastShown / (int64_t{64} << 20) && total < 0) {
            return;
        }
        lastShown = done;
        std::fprintf(stderr, "%s: %s %lld MiB%s\n", zone.c_str(), ZoneStageWord(stage),
                     static_cast<long long>(done >> 20), total >= 0 ? " (done)" : "");
    };
    CzdsResult overall;
    const std::vector<ZoneFetchReport> reports = FetchZones(session.State(), fetch, overall);
    if (overall.Status != CzdsStatus::Ok) {
        std::fprintf(stderr, "regsniper-cli: %s\n", overall.Error.c_str());
        return 1;
    }
    bool allOk = true;
    for (const std::string& wanted : fetch.Zones) {
        if (std::none_of(reports.begin(), reports.end(),
                         [&](const ZoneFetchReport& r) { return r.Zone == wanted; })) {
            std::fprintf(stderr, "%s: not among the zones this account may download\n",
                         wanted.c_str());
            allOk = false;
        }
    }
    for (const ZoneFetchReport& report : reports) {
        if (report.AlreadyThere) {
            std::printf("%s\t%s\tkept\n", report.Zone.c_str(), report.Day.c_str());
        } else if (report.Ok()) {
            std::printf("%s\t%s\t%llu names\n", report.Zone.c_str(), report.Day.c_str(),
                        static_cast<unsigned long long>(report.Reduce.Names));
        } else {
            allOk = false;
            const std::string& why = report.Download.Status != CzdsStatus::Ok
                                         ? report.Download.Error
                                         : report.Reduce.Error;
            std::printf("%s\t%s\tfailed\n", report.Zone.c_str(), report.Day.c_str());
            std::fprintf(stderr, "%s: %s\n", report.Zone.c_str(), why.c_str());
        }
    }
    std::fflush(stdout);
    return Threads().Stopping() ? 130 : allOk ? 0 : 1;
}

int RunZonesDiff(const GlobalOptions& options, CliArgs& args) {
    const bool added = args.TakeFlag("--added");
    const auto day = TakeDay(args);
    const std::string zone = args.TakeOperand("zones diff needs a zone");
    args.ExpectEmpty();
    CliSession session(options);
    const std::string workDir = session.State().PathInWorkDir("");
    const auto days = DayAndDayBefore(workDir, zone, day.value_or(""));
    if (!days) {
        std::fprintf(stderr, "regsniper-cli: %s\n", NoDaysText(zone, day.value_or("")).c_str());
        return 1;
    }
    const auto print = [](std::string_view name) {
        std::fwrite(name.data(), 1, name.size(), stdout);
        std::fputc('\n', stdout);
    };
    const ZoneDiffResult diff = DiffNameSets(
        ZoneNamesPath(workDir, zone, days->Before), ZoneNamesPath(workDir, zone, days->Day),
        added ? std::function<void(std::string_view)>([](std::string_view) {}) : print,
        added ? print : std::function<void(std::string_view)>());
    if (diff.Status != ZoneDiffStatus::Ok) {
        std::fprintf(stderr, "regsniper-cli: %s\n", diff.Error.c_str());
        return 1;
    }
    std::fprintf(stderr, "%s %s: %llu names, %llu left, %llu came in since %s\n", zone.c_str(),
                 days->Day.c_str(), static_cast<unsigned long long>(diff.Counts.After),
                 static_cast<unsigned long long>(diff.Counts.Left),
                 static_cast<unsigned long long>(diff.Counts.Added), days->Before.c_str());
    return 0;
}

int RunZonesDropping(const GlobalOptions& options, CliArgs& args) {
    const auto rate = args.TakeNumber("--rate");
    const auto day = TakeDay(args);
    const std::string zone = args.TakeOperand("zones dropping needs a zone");
    args.ExpectEmpty();
    CliSession session(options);
    const AppState& state = session.State();
    ListCheckOptions check = ConfiguredListCheckOptions(state);
    if (rate) {
        check.RatePerServer = static_cast<double>(*rate);
    }
    OnInterrupt([] {
        interrupted = true;
        Threads().WakeAll();
    });
    const ZoneDroppingResult found =
        FindDroppingNames(state, zone, day.value_or(""), check,
                          DefaultListCheckHooks(state, ConfiguredLookupSource(state)), interrupted);
    if (found.Status != ZoneDroppingStatus::Ok) {
        std::fprintf(stderr, "regsniper-cli: %s\n", found.Error.c_str());
        return 1;
    }
    for (const DroppingName& name : found.Dropping) {
        std::printf("%s\t%s\t%s\n", name.Domain.c_str(), name.Status.c_str(), name.DropDay.c_str());
    }
    std::fflush(stdout);
    std::string error;
    if (!WriteDroppingLists(state, found.Dropping, error)) {
        std::fprintf(stderr, "regsniper-cli: %s\n", error.c_str());
        return 1;
    }
    std::fprintf(stderr, "%s %s: %llu names left, %llu answered, %zu on their way to deletion\n",
                 zone.c_str(), found.Day.c_str(), static_cast<unsigned long long>(found.Left),
                 static_cast<unsigned long long>(found.Checked), found.Dropping.size());
    return interrupted ? 130 : found.Checked == found.Left ? 0 : 1;
}

const RegisterCommand zones({
    "zones fetch",
    "fetches today's zone files from CZDS and reduces each to its set of registered names",
    {Value("--zone", "LIST", "the zones, comma-separated (com,net); all approved by default")},
    RunZonesFetch,
});
const RegisterCommand diff({
    "zones diff",
    "prints the names that left a zone on a day (or, with --added, came in), one a line",
    {
        Operand("ZONE", "the zone, as zones fetch stored it (com)"),
        Value("--day", "YYYY-MM-DD", "the day compared with the day before; the newest by default"),
        Flag("--added", "the names that came in instead"),
    },
    RunZonesDiff,
});
const RegisterCommand dropping({
    "zones dropping",
    "checks the names that left a zone and writes those on their way to deletion into the daily "
    "lists",
    {
        Operand("ZONE", "the zone, as zones fetch stored it (com)"),
        Value("--day", "YYYY-MM-DD", "the day the names left; the newest by default"),
        Number("--rate", "N", {1, INT32_MAX},
               "queries a second to one server, at most; lookup_rate_per_server by default"),
    },
    RunZonesDropping,
});

} // namespace

} // namespace regsniper::cli
