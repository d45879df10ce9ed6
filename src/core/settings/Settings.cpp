#include "core/settings/Settings.h"

#include "core/runtime/Messages.h"
#include "core/settings/ADO_STS.h"
#include "core/settings/SettingsEnvironment.h"
#include "core/text/Encoding.h"

namespace regsniper {

namespace {

// The rows of one statement on a fresh connection; nullptr with `database.ErrorText()` set on
// failure. The connection closes with `database`.
const RecordSet* Query(ADO_STS& database, const AppState& state, const std::string& statement,
                       const std::vector<std::string>& parameters = {}) {
    if (!database.Connect(state.PathInWorkDir(kSettingsFileName))) {
        return nullptr;
    }
    return database.Execute(statement, parameters);
}

std::string Stored(const std::string& value) {
    return std::string(Utf8Prefix(value, kMaxSettingBytes));
}

// Our own settings are optional rows, read in one statement, so a group saved together comes
// whole. A file that fails here after the three keys were read is said so like any other.
bool LoadOwnSettings(AppState& state) {
    ADO_STS database;
    const RecordSet* records = Query(database, state, "select select_name, select_value from info");
    if (records == nullptr) {
        ShowMessage(database.ErrorText());
        return false;
    }
    for (const auto& row : records->Rows) {
        if (IsKnownSetting(row[0])) {
            state.Settings.Set(row[0], Stored(row[1]), SettingOrigin::File);
        }
    }
    return true;
}

// The three keys of the program, then our own rows. 1 when all was read.
int ReadSettingsFile(AppState& state) {
    // The first two values are read as the program always did, but not kept.
    std::string softname;
    std::string vision;
    std::string databasePath;
    if (!ReadSetting(state, "softname", softname) || !ReadSetting(state, "vision", vision) ||
        !ReadSetting(state, "database_path", databasePath)) {
        return 0;
    }
    state.DatabasePath = databasePath;
    return LoadOwnSettings(state) ? 1 : 0;
}

} // namespace

int ReadSetting(const AppState& state, const std::string& name, std::string& value) {
    ADO_STS database;
    const RecordSet* records =
        Query(database, state, "select select_value from info where select_name = ?1", {name});
    if (records == nullptr) {
        ShowMessage(database.ErrorText());
        return 0;
    }
    for (size_t row = 0; row < records->Rows.size(); ++row) {
        value = Stored(*records->Field(row, "select_value"));
    }
    return 1;
}

int LoadSettings(AppState& state) {
    const int read = ReadSettingsFile(state);
    state.Settings.SetFileRead(read == 1);
    ApplyEnvironmentSettings(state.Settings);
    return read;
}

} // namespace regsniper
