/*
 * Replaces one setting's row in the settings file inside a transaction and, once that is
 * committed, changes the running value too. The flag `saved` carries the outcome from step to
 * step: after the first failure the remaining SQL is skipped and the whole change is rolled back.
 */
#include "core/settings/SettingsWriter.h"

#include "core/settings/Settings.h"

#include <sqlite3.h>

#include <memory>

namespace regsniper {

bool SaveSetting(AppState& state, const std::string& key, const std::string& value,
                 std::string& error) {
    if (!IsKnownSetting(key)) {
        error = "unknown setting: " + key;
        return false;
    }
    // Opened without the create flag, so a missing file is an error and no empty database is left
    // behind.
    sqlite3* opened = nullptr;
    const int code = sqlite3_open_v2(state.PathInWorkDir(kSettingsFileName).c_str(), &opened,
                                     SQLITE_OPEN_READWRITE, nullptr);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(opened, sqlite3_close);
    if (code != SQLITE_OK) {
        error = opened != nullptr ? sqlite3_errmsg(opened) : "out of memory";
        return false;
    }
    sqlite3_busy_timeout(db.get(), 2000);
    bool saved = sqlite3_exec(db.get(), "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const char* sql : {"DELETE FROM info WHERE select_name = ?1",
                            "INSERT INTO info(select_name, select_value) VALUES(?1, ?2)"}) {
        sqlite3_stmt* statement = nullptr;
        saved = saved && sqlite3_prepare_v2(db.get(), sql, -1, &statement, nullptr) == SQLITE_OK;
        if (saved) {
            sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()),
                              SQLITE_STATIC);
            sqlite3_bind_text(statement, 2, value.data(), static_cast<int>(value.size()),
                              SQLITE_STATIC);
            saved = sqlite3_step(statement) == SQLITE_DONE;
        }
        // Runs on failure too, where the handle may be null, which SQLite accepts. It also ends
        // the statement before the COMMIT.
        sqlite3_finalize(statement);
    }
    saved = saved && sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!saved) {
        // The message is copied before the ROLLBACK, which would replace it with its own result.
        error = sqlite3_errmsg(db.get());
        sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    state.Settings.Set(key, value);
    return true;
}

} // namespace regsniper
