// regsniper-cli settings [--json] [--reveal]: what the settings load gives: its result,
// DatabasePath, and every setting of our own with its effective value (default, database row,
// then --set). Credentials are masked unless --reveal is given.
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "cli/SecretMask.h"
#include "core/settings/ImplementerSettings.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace regsniper::cli {

namespace {

// The value as listed: a set credential shows as the mask unless revealed.
std::string Listed(const AppState& state, std::string_view key, bool reveal) {
    std::string value = state.Settings.Get(key);
    if (!reveal && !value.empty() && IsSecretSetting(key)) {
        value = kSecretMask;
    }
    return value;
}

int RunSettings(const GlobalOptions& options, CliArgs& args) {
    const bool json = args.TakeFlag("--json");
    const bool reveal = args.TakeFlag("--reveal");
    args.ExpectEmpty();
    CliSession session(options);
    const AppState& state = session.State();
    if (json) {
        nlohmann::ordered_json out;
        out["LoadSettings"] = session.SettingsResult();
        out["DatabasePath"] = state.DatabasePath;
        out["settings"] = nlohmann::ordered_json::object();
        for (const SettingDefinition& definition : SettingDefinitions()) {
            out["settings"][std::string(definition.Key)] = Listed(state, definition.Key, reveal);
        }
        std::printf("%s\n",
                    out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
        return 0;
    }
    std::printf("LoadSettings: %d\nDatabasePath: %s\n", session.SettingsResult(),
                state.DatabasePath.c_str());
    for (const SettingDefinition& definition : SettingDefinitions()) {
        std::printf("%.*s=%s\n", static_cast<int>(definition.Key.size()), definition.Key.data(),
                    Listed(state, definition.Key, reveal).c_str());
    }
    return 0;
}

const RegisterCommand registration({
    "settings",
    "prints the result of the settings load and every setting of our own with its value",
    {
        Flag("--json", "print one JSON object"),
        Flag("--reveal", "print secret settings as they are"),
    },
    RunSettings,
});

} // namespace

} // namespace regsniper::cli
