#include "core/settings/Settings.h"

#include "core/runtime/Messages.h"
#include "core/settings/ADO_STS.h"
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

// Our own settings are optional rows: anything that goes wrong here keeps the defaults quietly,
// the one message about the file having been shown already if it was unreadable.
void LoadOwnSettings(AppState& state) {
    ADO_STS database;
    const RecordSet* records = Query(database, state, "select select_name, select_value from info");
    if (records == nullptr) {
        return;
    }
    for (const auto& row : records->Rows) {
        if (IsKnownSetting(row[0])) {
            state.Settings.Set(row[0], Stored(row[1]));
        }
    }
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
    // The first two values are read as the program always did, but not kept.
    std::string softname;
    std::string vision;
    std::string databasePath;
    if (!ReadSetting(state, "softname", softname) || !ReadSetting(state, "vision", vision) ||
        !ReadSetting(state, "database_path", databasePath)) {
        return 0;
    }
    state.DatabasePath = databasePath;
    LoadOwnSettings(state);
    return 1;
}

} // namespace regsniper
