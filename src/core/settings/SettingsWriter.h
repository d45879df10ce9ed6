// Keeps settings of our own that the user changed at run time: the rows of the settings table of
// system.mdb under their keys are replaced (the last row wins when the file is read, so any older
// rows go too), and the running program takes the values at once. A group of settings saved
// together is one transaction: a crash or a kill leaves the file with the whole group old or the
// whole group new, never a mix, and SQLite rolls an interrupted save back on the next open.
#pragma once
#include "core/app/AppState.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace regsniper {

// One key and its new value; no value removes the key's rows, so its default applies again.
using SettingChange = std::pair<std::string, std::optional<std::string>>;

// False with `error` (the database's own words, or the unknown key) when the file could not
// take the group; the file and the running values are then left as they were. A running value
// that the environment or --set gives stays in force (only the file changes).
bool SaveSettings(AppState& state, const std::vector<SettingChange>& changes, std::string& error);

// One setting saved alone.
bool SaveSetting(AppState& state, const std::string& key, const std::string& value,
                 std::string& error);

} // namespace regsniper
