// Builds small SQLite settings files for tests, from SQL text.
#pragma once
#include <filesystem>
#include <string>

namespace regsniper::test {

// Creates (or replaces) `file` and runs `sql` in it; throws std::runtime_error on an SQL error.
void WriteSettingsDb(const std::filesystem::path& file, const std::string& sql);

// SQL text for a table info holding the three keys the program reads, then `extraRows`.
std::string SettingsSql(const std::string& extraRows = "");

} // namespace regsniper::test
