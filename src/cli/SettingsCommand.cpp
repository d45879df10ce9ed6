// regsniper-cli settings [--json]: what the settings load gives: its result, DatabasePath, and
// every setting of our own with its effective value (default, database row, then --set).
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "core/settings/ImplementerSettings.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace regsniper::cli {

namespace {

int RunSettings(const GlobalOptions& options, CliArgs& args) {
    const bool json = args.TakeFlag("--json");
    args.ExpectEmpty();
    CliSession session(options);
    const AppState& state = session.State();
    if (json) {
        nlohmann::ordered_json out;
        out["LoadSettings"] = session.SettingsResult();
        out["DatabasePath"] = state.DatabasePath;
        out["settings"] = nlohmann::ordered_json::object();
        for (const SettingDefinition& definition : SettingDefinitions()) {
            out["settings"][std::string(definition.Key)] = state.Settings.Get(definition.Key);
        }
        std::printf("%s\n",
                    out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
        return 0;
    }
    std::printf("LoadSettings: %d\nDatabasePath: %s\n", session.SettingsResult(),
                state.DatabasePath.c_str());
    for (const SettingDefinition& definition : SettingDefinitions()) {
        std::printf("%.*s=%s\n", static_cast<int>(definition.Key.size()), definition.Key.data(),
                    state.Settings.Get(definition.Key).c_str());
    }
    return 0;
}

const RegisterCommand registration({
    "settings",
    "prints the result of the settings load and every setting of our own with its value",
    {Flag("--json", "print one JSON object")},
    RunSettings,
});

} // namespace

} // namespace regsniper::cli
