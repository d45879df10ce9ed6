#include "core/zones/ZoneDropping.h"

#include "core/app/AppState.h"
#include "core/batch/DeletedList.h"
#include "core/lookup/LookupFacts.h"
#include "core/platform/FileIo.h"
#include "core/zones/ZoneDiff.h"
#include "core/zones/ZoneStore.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

namespace regsniper {

namespace fs = std::filesystem;

ZoneDroppingResult FindDroppingNames(const AppState& state, const std::string& zone,
                                     const std::string& day, const ListCheckOptions& options,
                                     const ListCheckHooks& hooks, const std::atomic<bool>& cancel) {
    ZoneDroppingResult result;
    const std::string workDir = state.PathInWorkDir("");
    const auto days = DayAndDayBefore(workDir, zone, day);
    if (!days) {
        result.Status = ZoneDroppingStatus::NoDays;
        result.Error = NoDaysText(zone, day);
        return result;
    }
    result.Day = days->Day;
    std::vector<std::string> left;
    const ZoneDiffResult diff = DiffNameSets(
        ZoneNamesPath(workDir, zone, days->Before), ZoneNamesPath(workDir, zone, days->Day),
        [&](std::string_view name) { left.emplace_back(name); });
    if (diff.Status != ZoneDiffStatus::Ok) {
        result.Status = ZoneDroppingStatus::CannotRead;
        result.Error = diff.Error;
        return result;
    }
    result.Left = left.size();
    std::vector<DroppingName> found(left.size());
    std::vector<bool> dropping(left.size(), false);
    RunListCheck(left, options, hooks, cancel, [&](size_t index, const LookupResult& answer) {
        if (!answer.Facts.Answered) {
            return;
        }
        ++result.Checked;
        const std::string status = StatusWord(answer.Facts);
        if (status != kStatusRedemption && status != kStatusPendingDelete) {
            return;
        }
        DomainInfo record{.Domain = left[index]};
        ApplyLookupFacts(answer.Facts, record);
        found[index] = {left[index], status, record.DropDate};
        dropping[index] = true;
    });
    for (size_t i = 0; i < found.size(); ++i) {
        if (dropping[i]) {
            result.Dropping.push_back(std::move(found[i]));
        }
    }
    return result;
}

bool WriteDroppingLists(const AppState& state, const std::vector<DroppingName>& names,
                        std::string& error) {
    std::map<std::string, std::set<std::string>> byDay;
    for (const DroppingName& name : names) {
        if (!name.DropDay.empty()) {
            byDay[name.DropDay].insert(name.Domain);
        }
    }
    const fs::path folder = state.PathInWorkDir("domain");
    std::error_code made;
    fs::create_directories(folder, made);
    for (auto& [day, domains] : byDay) {
        const std::string path = (folder / DeletedListFileName(day)).string();
        if (const auto old = ReadWholeFile(path)) {
            std::istringstream lines(*old);
            for (std::string line; std::getline(lines, line);) {
                while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
                    line.pop_back();
                }
                if (!line.empty()) {
                    domains.insert(line);
                }
            }
        }
        std::string text;
        for (const std::string& domain : domains) {
            text += domain + "\r\n";
        }
        if (!WriteFileAtomically(path, text, error)) {
            error = path + ": " + error;
            return false;
        }
    }
    return true;
}

} // namespace regsniper
