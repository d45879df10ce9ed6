#include "core/watch/WatchStore.h"

#include "core/history/HistoryStatement.h"
#include "core/platform/OwnerOnlyFile.h"

#include <sqlite3.h>

namespace regsniper {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS targets ("
    " domain TEXT PRIMARY KEY, interfaces TEXT NOT NULL, moment_ms INTEGER, lead_ms INTEGER,"
    " drop_window TEXT NOT NULL, budget TEXT NOT NULL, note TEXT NOT NULL, state TEXT NOT NULL,"
    " changed_ms INTEGER NOT NULL, reason TEXT NOT NULL, next_lookup_ms INTEGER NOT NULL,"
    " drop_day TEXT NOT NULL, added INTEGER NOT NULL)";

constexpr const char* kColumns =
    "domain, interfaces, moment_ms, lead_ms, drop_window, budget, note, state, changed_ms, "
    "reason, next_lookup_ms, drop_day";

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : "\n") + name;
    }
    return text;
}

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> names;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        names.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

WatchTarget ReadTarget(const HistoryStatement& row) {
    WatchTarget target;
    target.Domain = row.Text(0);
    target.Interfaces = Split(row.Text(1));
    if (row.Real(2)) {
        target.MomentMs = row.Int(2);
    }
    target.LeadMs = static_cast<int32_t>(row.Int(3));
    std::string ignored;
    if (const std::string window = row.Text(4); !window.empty()) {
        target.Window = ParseDropWindow(window, ignored);
    }
    target.Budget = row.Text(5);
    target.Note = row.Text(6);
    target.State = WatchStateFromWord(row.Text(7)).value_or(WatchState::Waiting);
    target.ChangedMs = row.Int(8);
    target.Reason = row.Text(9);
    target.NextLookupMs = row.Int(10);
    target.ExpectedDropDay = row.Text(11);
    return target;
}

} // namespace

WatchStore::~WatchStore() {
    sqlite3_close_v2(db_);
}

std::unique_ptr<WatchStore> WatchStore::Open(const std::string& path, std::string& error) {
    if (!MakeOwnerOnly(path, WhenMissing::Create, error)) {
        return nullptr;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        error = path + ": " + sqlite3_errmsg(db);
        sqlite3_close_v2(db);
        return nullptr;
    }
    std::unique_ptr<WatchStore> store(new WatchStore(db));
    sqlite3_busy_timeout(db, 5000);
    if (!store->Exec("PRAGMA journal_mode=WAL") || !store->Exec(kSchema)) {
        error = path + ": " + store->error_;
        return nullptr;
    }
    return store;
}

bool WatchStore::Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        error_ = message != nullptr ? message : sqlite3_errmsg(db_);
        sqlite3_free(message);
        return false;
    }
    return true;
}

WatchAddStatus WatchStore::Add(const WatchTarget& target, int64_t nowMs) {
    if (const auto old = Get(target.Domain); old && old->State != WatchState::Removed) {
        return WatchAddStatus::AlreadyWatched;
    }
    HistoryStatement insert(db_, std::string("INSERT OR REPLACE INTO targets (") + kColumns +
                                     ", added) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,"
                                     " (SELECT COALESCE(MAX(added), 0) + 1 FROM targets))");
    insert.Bind(1, target.Domain);
    insert.Bind(2, Joined(target.Interfaces));
    if (target.MomentMs) {
        insert.Bind(3, *target.MomentMs);
    } else {
        insert.BindNull(3);
    }
    insert.Bind(4, static_cast<int64_t>(target.LeadMs));
    insert.Bind(5, target.Window ? target.Window->Text() : std::string());
    insert.Bind(6, target.Budget);
    insert.Bind(7, target.Note);
    insert.Bind(8, std::string_view(WatchStateWord(WatchState::Waiting)));
    insert.Bind(9, nowMs);
    insert.Bind(10, std::string_view("added"));
    insert.Bind(11, int64_t{0});
    insert.Bind(12, std::string_view(""));
    if (insert.Step() != SQLITE_DONE) {
        error_ = sqlite3_errmsg(db_);
        return WatchAddStatus::Failed;
    }
    return WatchAddStatus::Added;
}

std::optional<size_t> WatchStore::AddAll(const std::vector<WatchTarget>& targets, int64_t nowMs) {
    if (!Exec("BEGIN IMMEDIATE")) {
        return std::nullopt;
    }
    size_t added = 0;
    for (const WatchTarget& target : targets) {
        const WatchAddStatus status = Add(target, nowMs);
        if (status == WatchAddStatus::Failed) {
            Exec("ROLLBACK");
            return std::nullopt;
        }
        added += status == WatchAddStatus::Added ? 1 : 0;
    }
    if (!Exec("COMMIT")) {
        Exec("ROLLBACK");
        return std::nullopt;
    }
    return added;
}

bool WatchStore::Remove(const std::string& domain, int64_t nowMs) {
    const auto old = Get(domain);
    return old && old->State != WatchState::Removed &&
           SetState(domain, WatchState::Removed, "removed", nowMs);
}

std::optional<WatchTarget> WatchStore::Get(const std::string& domain) {
    HistoryStatement select(db_,
                            std::string("SELECT ") + kColumns + " FROM targets WHERE domain = ?");
    select.Bind(1, domain);
    if (select.Step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return ReadTarget(select);
}

std::vector<WatchTarget> WatchStore::List(bool withRemoved) {
    HistoryStatement select(db_, std::string("SELECT ") + kColumns +
                                     " FROM targets WHERE ? OR state != 'removed' ORDER BY added");
    select.Bind(1, int64_t{withRemoved ? 1 : 0});
    std::vector<WatchTarget> targets;
    while (select.Step() == SQLITE_ROW) {
        targets.push_back(ReadTarget(select));
    }
    return targets;
}

bool WatchStore::SetState(const std::string& domain, WatchState state, const std::string& reason,
                          int64_t nowMs) {
    // A removed target stays removed (only Add watches it again): the watcher's write of a state
    // must not undo a removal another process made meanwhile.
    HistoryStatement update(db_, "UPDATE targets SET state = ?, reason = ?, changed_ms = ?"
                                 " WHERE domain = ? AND state != 'removed'");
    update.Bind(1, std::string_view(WatchStateWord(state)));
    update.Bind(2, reason);
    update.Bind(3, nowMs);
    update.Bind(4, domain);
    return update.Step() == SQLITE_DONE && sqlite3_changes(db_) == 1;
}

bool WatchStore::SetPlan(const std::string& domain, int64_t nextLookupMs,
                         const std::string& dropDay) {
    HistoryStatement update(db_,
                            "UPDATE targets SET next_lookup_ms = ?, drop_day = ? WHERE domain = ?");
    update.Bind(1, nextLookupMs);
    update.Bind(2, dropDay);
    update.Bind(3, domain);
    return update.Step() == SQLITE_DONE && sqlite3_changes(db_) == 1;
}

bool WatchStore::SetWindowAndBudget(const std::string& domain,
                                    const std::optional<DropWindow>& window,
                                    const std::string& budget) {
    HistoryStatement update(db_,
                            "UPDATE targets SET drop_window = ?, budget = ?, next_lookup_ms = 0"
                            " WHERE domain = ? AND state != 'removed'");
    update.Bind(1, window ? window->Text() : std::string());
    update.Bind(2, budget);
    update.Bind(3, domain);
    return update.Step() == SQLITE_DONE && sqlite3_changes(db_) == 1;
}

int64_t WatchStore::ChangeCount() {
    HistoryStatement version(db_, "PRAGMA data_version");
    return version.Step() == SQLITE_ROW ? version.Int(0) : 0;
}

} // namespace regsniper
