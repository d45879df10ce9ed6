// The attempt history store history.db of the working directory: one SQLite file (WAL, mode
// 0600) with a table of runs and a table of attempts. Opening makes the file and its tables when
// they are missing and moves a damaged file aside (never deletes it) before starting afresh.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

struct sqlite3;

namespace regsniper {

inline constexpr const char* kHistoryFileName = "history.db";

enum class HistoryOpenStatus {
    Opened,
    Recreated, // the file was damaged: it was moved aside and a new store made
    Missing,   // read-only open of a store that does not exist yet
    Failed,
};

struct HistoryOpenResult {
    HistoryOpenStatus Status = HistoryOpenStatus::Failed;
    std::string Error;   // the database's or the system's own words when Failed
    std::string MovedTo; // where the damaged file went when Recreated
};

class HistoryDb {
public:
    enum class Mode { ReadWrite, ReadOnly };

    ~HistoryDb();
    HistoryDb(const HistoryDb&) = delete;
    HistoryDb& operator=(const HistoryDb&) = delete;

    // Null unless result.Status is Opened or Recreated. ReadOnly never creates nor repairs.
    static std::unique_ptr<HistoryDb> Open(const std::string& path, Mode mode,
                                           HistoryOpenResult& result);

    sqlite3* Handle() const { return db_; }

    // How long a statement waits for another connection (of this or another process) to let go
    // of the store before it fails with SQLITE_BUSY.
    void SetBusyTimeout(int milliseconds);

    // One small step of the retention: deletes at most `limit` attempts launched before
    // `cutoffMs`, or, once none is left, at most `limit` runs without attempts that ended (or
    // started) before it, in one short transaction, so that a large prune never keeps another
    // writer out for long. Done when nothing was left to delete; Busy when another connection
    // held the store (nothing was deleted: try again later).
    enum class PruneStep { Deleted, Done, Busy, Failed };
    PruneStep PruneSome(int64_t cutoffMs, int limit, std::string& error);

private:
    explicit HistoryDb(sqlite3* db) : db_(db) {}
    sqlite3* db_ = nullptr;
};

// Whether an SQLite result code says another connection held the store (the same work may
// succeed later).
bool IsStoreBusy(int sqliteCode);

// Runs `sql`, trying again while another connection holds the store, for up to `timeoutMs`.
// SQLite skips its busy wait where waiting could deadlock (two programs making a new store WAL
// at the same moment): for statements safe to repeat (setting a store up), this waits instead.
int ExecWaitingForOthers(sqlite3* db, const char* sql, int timeoutMs);

// The cut-off of the retention setting: `keepDays` days before `nowMs`; 0 (keep everything)
// when keepDays is not positive.
int64_t RetentionCutoffMs(int keepDays, int64_t nowMs);

} // namespace regsniper
