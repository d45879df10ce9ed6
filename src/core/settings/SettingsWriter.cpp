#include "core/settings/SettingsWriter.h"

#include "core/settings/ADO_STS.h"
#include "core/settings/Settings.h"

namespace regsniper {

bool SaveSettings(AppState& state, const std::vector<SettingChange>& changes, std::string& error) {
    for (const auto& [key, value] : changes) {
        if (!IsKnownSetting(key)) {
            error = "unknown setting: " + key;
            return false;
        }
    }
    ADO_STS database;
    // Taken for writing at once: a reader meanwhile sees the group before the save, whole.
    bool saved = database.Connect(state.PathInWorkDir(kSettingsFileName)) == 1 &&
                 database.Execute("BEGIN IMMEDIATE") != nullptr;
    for (const auto& [key, value] : changes) {
        saved = saved &&
                database.Execute("DELETE FROM info WHERE select_name = ?1", {key}) != nullptr &&
                (!value || database.Execute("INSERT INTO info(select_name, select_value) "
                                            "VALUES(?1, ?2)",
                                            {key, *value}) != nullptr);
    }
    if (!saved || database.Execute("COMMIT") == nullptr) {
        error = database.ErrorText();
        return false; // closing the connection rolls the transaction back
    }
    for (const auto& [key, value] : changes) {
        if (value) {
            state.Settings.Set(key, *value, SettingOrigin::File);
        } else {
            state.Settings.ResetToDefault(key);
        }
    }
    return true;
}

bool SaveSetting(AppState& state, const std::string& key, const std::string& value,
                 std::string& error) {
    return SaveSettings(state, {{key, value}}, error);
}

} // namespace regsniper
