// The settings database system.mdb of WorkDir: the program's three keys, then our own settings.
// The file ships with the program; our own settings are written by SettingsWriter.
#pragma once
#include "core/app/AppState.h"

#include <cstddef>
#include <string>

namespace regsniper {

inline constexpr const char* kSettingsFileName = "system.mdb";

// Longest value kept, in bytes: the program always had a 1024-byte buffer with room for 1021.
// A longer value is cut there, on a UTF-8 character boundary.
inline constexpr size_t kMaxSettingBytes = 1021;

// Reads the value stored under `name` into `value` (the last row wins; with no row `value`
// keeps what it held). 1 on success; 0 after showing the database's own error text.
int ReadSetting(const AppState& state, const std::string& name, std::string& value);

// Reads softname, vision and database_path in this order, stopping at the first failure (so a
// missing or unreadable file gives exactly one message); on success stores database_path in
// DatabasePath and then takes every row whose key is one of our own settings (missing rows keep
// the default, without a message). Whatever the file gave, the REGSNIPER_ environment variables
// come last. 1 when every key was read, else 0 (the settings then count as not read: see
// SettingsTable::IsChosen).
int LoadSettings(AppState& state);

} // namespace regsniper
