// The watch list of a working directory: watch.db (SQLite, WAL, mode 0600) beside the order
// journal, one row a target. Every front end opens it; a running watcher notices another
// process's changes by ChangeCount.
#pragma once
#include "core/watch/WatchTarget.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace regsniper {

inline constexpr const char* kWatchFileName = "watch.db";

enum class WatchAddStatus { Added, AlreadyWatched, Failed };

class WatchStore {
public:
    ~WatchStore();
    WatchStore(const WatchStore&) = delete;
    WatchStore& operator=(const WatchStore&) = delete;

    // Null with `error` set when the file cannot be made or opened.
    static std::unique_ptr<WatchStore> Open(const std::string& path, std::string& error);

    // A new target, or a removed one watched again; a target still watched stays as it is.
    WatchAddStatus Add(const WatchTarget& target, int64_t nowMs);
    // Add for each target, in one transaction (a list of thousands is one write); how many were
    // added, or nothing when the transaction failed (then none was).
    std::optional<size_t> AddAll(const std::vector<WatchTarget>& targets, int64_t nowMs);
    // Marks the target removed; false when the list does not hold it (or it was removed).
    bool Remove(const std::string& domain, int64_t nowMs);
    std::optional<WatchTarget> Get(const std::string& domain);
    // Every target in the order they were added; removed ones only when asked for.
    std::vector<WatchTarget> List(bool withRemoved = false);

    // A change of state, with its reason and time; false for a removed target, which stays so.
    bool SetState(const std::string& domain, WatchState state, const std::string& reason,
                  int64_t nowMs);
    // The watcher's plan for the target: its next look-up and the drop day it expects.
    bool SetPlan(const std::string& domain, int64_t nextLookupMs, const std::string& dropDay);

    // A new drop window (none: no window) and budget for a target still watched; its next
    // look-up is planned again at once. False when the list does not watch it.
    bool SetWindowAndBudget(const std::string& domain, const std::optional<DropWindow>& window,
                            const std::string& budget);

    // Grows when another connection changed the store (SQLite's data_version).
    int64_t ChangeCount();
    const std::string& Error() const { return error_; }

private:
    explicit WatchStore(sqlite3* db) : db_(db) {}
    bool Exec(const char* sql);

    sqlite3* db_ = nullptr;
    std::string error_;
};

} // namespace regsniper
