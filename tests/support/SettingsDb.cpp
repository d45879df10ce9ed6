#include "support/SettingsDb.h"

#include <sqlite3.h>
#include <stdexcept>

namespace regsniper::test {

void WriteSettingsDb(const std::filesystem::path& file, const std::string& sql) {
    std::filesystem::remove(file);
    sqlite3* db = nullptr;
    int result = sqlite3_open(file.string().c_str(), &db);
    char* error = nullptr;
    if (result == SQLITE_OK) {
        result = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    }
    const std::string message = error != nullptr ? error : sqlite3_errmsg(db);
    sqlite3_free(error);
    sqlite3_close(db);
    if (result != SQLITE_OK) {
        throw std::runtime_error(file.string() + ": " + message);
    }
}

// extraRows is appended after a finished statement, so it must be complete SQL itself.
std::string SettingsSql(const std::string& extraRows) {
    return "CREATE TABLE info (select_name TEXT, select_value TEXT);"
           "INSERT INTO info VALUES ('softname', 'RegSniper'), ('vision', '300'),"
           " ('database_path', 'system.mdb');" +
           extraRows;
}

} // namespace regsniper::test
