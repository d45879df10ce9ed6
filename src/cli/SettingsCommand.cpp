// regsniper-cli settings [--json] [--reveal]: what the settings load gives: its result,
// DatabasePath, and every setting of our own with its effective value (default, database row,
// environment, then --set). Credentials are masked unless --reveal is given.
// regsniper-cli settings set KEY VALUE | settings unset KEY: a row of system.mdb written or
// removed; VALUE "-" is read from the standard input, so a secret need not go on a command line.
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "core/interfaces/Credentials.h"
#include "core/platform/FileIo.h"
#include "core/settings/ImplementerSettings.h"
#include "core/settings/SettingsWriter.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <optional>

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

std::string TakeKey(CliArgs& args) {
    std::string key = args.TakeOperand("a setting's name is missing");
    if (!IsKnownSetting(key)) {
        throw UsageError("unknown setting: " + key);
    }
    return key;
}

// The standard input to its end, without the one line end a terminal or `echo` puts after it.
std::string ValueFromInput() {
    std::string value = ReadToEnd(0).value_or("");
    for (const char* end : {"\n", "\r"}) {
        if (value.ends_with(end)) {
            value.pop_back();
        }
    }
    return value;
}

int Store(const GlobalOptions& options, const std::string& key, std::optional<std::string> value) {
    CliSession session(options);
    std::string error;
    if (!SaveSettings(session.State(), {{key, std::move(value)}}, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}

int RunSettingsSet(const GlobalOptions& options, CliArgs& args) {
    const std::string key = TakeKey(args);
    std::string value = args.TakeOperand("the value is missing");
    args.ExpectEmpty();
    if (value == "-") {
        value = ValueFromInput();
    }
    return Store(options, key, value);
}

int RunSettingsUnset(const GlobalOptions& options, CliArgs& args) {
    const std::string key = TakeKey(args);
    args.ExpectEmpty();
    return Store(options, key, std::nullopt);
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
const RegisterCommand set({
    "settings set",
    "stores a setting in system.mdb",
    {
        Operand("KEY", "a setting's name, as settings lists it"),
        Operand("VALUE", "its value; - reads it from the standard input"),
    },
    RunSettingsSet,
});
const RegisterCommand unset({
    "settings unset",
    "removes a setting from system.mdb, so that its default applies",
    {Operand("KEY", "a setting's name, as settings lists it")},
    RunSettingsUnset,
});

} // namespace

} // namespace regsniper::cli
