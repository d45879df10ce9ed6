#include "core/history/HistoryDb.h"

#include "core/history/HistoryStatement.h"
#include "core/platform/CivilTime.h"
#include "core/platform/OwnerOnlyFile.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>

namespace regsniper {

namespace {

// The writer and a reader (the CLI, the desktop tab) may meet on the file: wait, do not fail.
constexpr int kBusyTimeoutMs = 5000;

// Runs at every ReadWrite open, but IF NOT EXISTS leaves a table that is there untouched, so a
// column changed here does not reach an existing store. The required columns of runs have defaults
// because HistoryEventWriter inserts bare rows. The indexes on domain and interface end in
// launch_ms, matching the time order that HistoryQuery reads in; the one on run_id serves Prune.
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
    // Extended result codes carry the primary code in their low byte: 267 (SQLITE_CORRUPT_VTAB) &
    // 0xff is 11, SQLITE_CORRUPT.
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string DamagedName(const std::string& path) {
    const std::time_t now = std::time(nullptr);
    const std::tm local = LocalCalendar(now).value_or(std::tm{});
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
    // The journals must go along: SQLite finds them by the database's name, so a -wal left behind
    // would be taken for the new file's.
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
        code = ExecWaitingForOthers(db, setup, kBusyTimeoutMs);
        if (code == SQLITE_OK && mode == HistoryDb::Mode::ReadWrite) {
            code = ExecWaitingForOthers(db, kSchema, kBusyTimeoutMs);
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

void HistoryDb::SetBusyTimeout(int milliseconds) {
    sqlite3_busy_timeout(db_, milliseconds);
}

HistoryDb::PruneStep HistoryDb::PruneSome(int64_t cutoffMs, int limit, std::string& error) {
    if (cutoffMs <= 0) {
        return PruneStep::Done;
    }
    // Each statement is a transaction of its own; the attempts go first, so that a run loses
    // its row only once its last attempt is gone.
    static constexpr const char* kSteps[] = {
        "DELETE FROM attempts WHERE id IN (SELECT id FROM attempts WHERE launch_ms < ?1 "
        "ORDER BY launch_ms LIMIT ?2)",
        "DELETE FROM runs WHERE id IN (SELECT id FROM runs WHERE coalesce(end_ms, start_ms, 0) "
        "< ?1 AND NOT EXISTS (SELECT 1 FROM attempts WHERE attempts.run_id = runs.id) LIMIT ?2)",
    };
    for (const char* sql : kSteps) {
        HistoryStatement step(db_, sql);
        step.Bind(1, cutoffMs);
        step.Bind(2, int64_t{limit});
        const int code = step.Step();
        if (IsStoreBusy(code)) {
            return PruneStep::Busy;
        }
        if (code != SQLITE_DONE) {
            error = sqlite3_errmsg(db_);
            return PruneStep::Failed;
        }
        if (sqlite3_changes(db_) > 0) {
            return PruneStep::Deleted;
        }
    }
    return PruneStep::Done;
}

bool IsStoreBusy(int sqliteCode) {
    return (sqliteCode & 0xff) == SQLITE_BUSY || (sqliteCode & 0xff) == SQLITE_LOCKED;
}

int64_t RetentionCutoffMs(int keepDays, int64_t nowMs) {
    // Widened before multiplying: 25 days are already 2160000000 ms, more than a 32-bit int holds.
    return keepDays > 0 ? nowMs - int64_t{keepDays} * 86400000 : 0;
}

int ExecWaitingForOthers(sqlite3* db, const char* sql, int timeoutMs) {
    constexpr int kPauseMs = 10;
    int code = SQLITE_BUSY;
    for (int waited = 0; waited <= timeoutMs; waited += kPauseMs) {
        code = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (!IsStoreBusy(code)) {
            break;
        }
        sqlite3_sleep(kPauseMs);
    }
    return code;
}

} // namespace regsniper
