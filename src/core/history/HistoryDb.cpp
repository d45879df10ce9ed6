#include "core/history/HistoryDb.h"

#include "core/runtime/OwnerOnlyFile.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>

namespace regsniper {

namespace {

// The writer and a reader (the CLI, the desktop tab) may meet on the file: wait, do not fail.
constexpr int kBusyTimeoutMs = 5000;

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS runs(
    id INTEGER PRIMARY KEY,
    engine TEXT NOT NULL DEFAULT '',
    task INTEGER NOT NULL DEFAULT 0,
    domain TEXT NOT NULL DEFAULT '',
    domain_count INTEGER NOT NULL DEFAULT 0,
    interfaces TEXT NOT NULL DEFAULT '',
    start_ms INTEGER,
    end_ms INTEGER,
    end_reason TEXT,
    end_message TEXT,
    dropped_events INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS attempts(
    id INTEGER PRIMARY KEY,
    run_id INTEGER NOT NULL REFERENCES runs(id),
    domain TEXT NOT NULL,
    interface TEXT NOT NULL,
    attempt INTEGER NOT NULL,
    launch_ms INTEGER NOT NULL,
    first_byte_ms REAL,
    total_ms REAL,
    http_status INTEGER NOT NULL DEFAULT 0,
    error TEXT NOT NULL DEFAULT '',
    verdict TEXT NOT NULL,
    bytes INTEGER NOT NULL DEFAULT 0,
    reply_head BLOB NOT NULL DEFAULT x'');
CREATE INDEX IF NOT EXISTS attempts_by_time ON attempts(launch_ms);
CREATE INDEX IF NOT EXISTS attempts_by_domain ON attempts(domain, launch_ms);
CREATE INDEX IF NOT EXISTS attempts_by_interface ON attempts(interface, launch_ms);
CREATE INDEX IF NOT EXISTS attempts_by_run ON attempts(run_id);
)sql";

bool IsDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string DamagedName(const std::string& path) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string name = path + ".damaged-" + stamp;
    for (int n = 2; std::filesystem::exists(name); ++n) {
        name = path + ".damaged-" + stamp + "-" + std::to_string(n);
    }
    return name;
}

// Moves the store and its journal files aside under one new name.
bool MoveAside(const std::string& path, std::string& movedTo, std::string& error) {
    movedTo = DamagedName(path);
    std::error_code failure;
    std::filesystem::rename(path, movedTo, failure);
    if (failure) {
        error = path + ": " + failure.message();
        return false;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        if (std::filesystem::exists(path + suffix)) {
            std::filesystem::rename(path + suffix, movedTo + suffix, failure);
        }
    }
    return true;
}

// Opens and prepares one connection; the SQLite result code of the first failure, with `error`.
int OpenConnection(const std::string& path, HistoryDb::Mode mode, sqlite3*& db,
                   std::string& error) {
    const int flags =
        mode == HistoryDb::Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    int code = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        const char* setup = mode == HistoryDb::Mode::ReadOnly
                                ? "SELECT count(*) FROM sqlite_master;"
                                : "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;";
        code = sqlite3_exec(db, setup, nullptr, nullptr, nullptr);
        if (code == SQLITE_OK && mode == HistoryDb::Mode::ReadWrite) {
            code = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
        }
    }
    if (code != SQLITE_OK) {
        error = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close_v2(db);
        db = nullptr;
    }
    return code;
}

} // namespace

HistoryDb::~HistoryDb() {
    sqlite3_close_v2(db_);
}

std::unique_ptr<HistoryDb> HistoryDb::Open(const std::string& path, Mode mode,
                                           HistoryOpenResult& result) {
    result = {};
    if (mode == Mode::ReadOnly && !std::filesystem::exists(path)) {
        result.Status = HistoryOpenStatus::Missing;
        return nullptr;
    }
    // Made or tightened by us before SQLite opens it, so the history of what was bought never
    // lies readable for others; SQLite gives its -wal and -shm files the same mode.
    if (mode == Mode::ReadWrite && !MakeOwnerOnly(path, WhenMissing::Create, result.Error)) {
        return nullptr;
    }
    if (mode == Mode::ReadOnly) {
        std::string ignored; // a store that is not ours is still read
        MakeOwnerOnly(path, WhenMissing::Fail, ignored);
    }
    sqlite3* db = nullptr;
    int code = OpenConnection(path, mode, db, result.Error);
    if (code != SQLITE_OK && IsDamage(code) && mode == Mode::ReadWrite) {
        const std::string damage = result.Error;
        if (!MoveAside(path, result.MovedTo, result.Error) ||
            !MakeOwnerOnly(path, WhenMissing::Create, result.Error)) {
            return nullptr;
        }
        result.Error = damage;
        code = OpenConnection(path, mode, db, result.Error);
        if (code == SQLITE_OK) {
            result.Status = HistoryOpenStatus::Recreated;
            return std::unique_ptr<HistoryDb>(new HistoryDb(db));
        }
    }
    if (code != SQLITE_OK) {
        result.Error = path + ": " + result.Error;
        return nullptr;
    }
    result.Status = HistoryOpenStatus::Opened;
    return std::unique_ptr<HistoryDb>(new HistoryDb(db));
}

bool HistoryDb::Execute(const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        error = message != nullptr ? message : sqlite3_errmsg(db_);
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool HistoryDb::Prune(int64_t cutoffMs, std::string& error) {
    if (cutoffMs <= 0) {
        return true;
    }
    const std::string sql =
        "BEGIN; DELETE FROM attempts WHERE launch_ms < " + std::to_string(cutoffMs) +
        "; DELETE FROM runs WHERE coalesce(end_ms, start_ms, 0) < " + std::to_string(cutoffMs) +
        " AND NOT EXISTS (SELECT 1 FROM attempts WHERE attempts.run_id = runs.id); COMMIT;";
    if (!Execute(sql.c_str(), error)) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    return true;
}

int64_t RetentionCutoffMs(int keepDays, int64_t nowMs) {
    return keepDays > 0 ? nowMs - int64_t{keepDays} * 86400000 : 0;
}

} // namespace regsniper
