#include "core/orders/SqliteOrderStore.h"

#include "core/history/HistoryDb.h"
#include "core/history/HistoryStatement.h"
#include "core/orders/OrderSql.h"
#include "core/orders/ProcessOwner.h"
#include "core/platform/OwnerOnlyFile.h"
#include "core/runtime/EventBus.h"

#include <sqlite3.h>

#include <mutex>
#include <set>

namespace regsniper {

namespace {

// Another process of the machine may be writing the journal: wait for it, never fail an order.
constexpr int kBusyTimeoutMs = 10000;

// Domains compare without ASCII case, as the registries do.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS orders(
    id INTEGER PRIMARY KEY,
    domain TEXT NOT NULL COLLATE NOCASE,
    interface TEXT NOT NULL,
    engine TEXT NOT NULL,
    run INTEGER NOT NULL,
    attempt INTEGER NOT NULL,
    price INTEGER NOT NULL DEFAULT 0,
    planned_ms INTEGER NOT NULL DEFAULT 0,
    owner TEXT NOT NULL,
    created_ms INTEGER NOT NULL,
    finished_ms INTEGER NOT NULL DEFAULT 0,
    state TEXT NOT NULL,
    http_status INTEGER NOT NULL DEFAULT 0,
    detail TEXT NOT NULL DEFAULT '',
    resolution TEXT NOT NULL DEFAULT '',
    resolved_ms INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS orders_by_domain ON orders(domain);
CREATE INDEX IF NOT EXISTS orders_by_time ON orders(created_ms);
CREATE TABLE IF NOT EXISTS claims(
    domain TEXT PRIMARY KEY COLLATE NOCASE,
    owner TEXT NOT NULL,
    taken_ms INTEGER NOT NULL);
)sql";

OrderRow ReadRow(const HistoryStatement& statement) {
    return ReadOrderRow([&](int column) { return statement.Text(column); },
                        [&](int column) { return statement.Int(column); });
}

class SqliteOrderStore final : public OrderStore {
public:
    explicit SqliteOrderStore(sqlite3* db)
        : db_(db), owner_(ThisProcessOwner()),
          insert_(db, "INSERT INTO orders(domain, interface, engine, run, attempt, price, "
                      "planned_ms, owner, created_ms, state) "
                      "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, 'open')"),
          outcome_(db, "UPDATE orders SET state = ?1, http_status = ?2, detail = ?3, "
                       "finished_ms = ?4, attempt = CASE WHEN ?6 = 0 THEN attempt ELSE ?6 END, "
                       "run = CASE WHEN ?7 = 0 THEN run ELSE ?7 END "
                       "WHERE id = ?5 AND state = 'open'") {}
    ~SqliteOrderStore() override { sqlite3_close_v2(db_); }

    const std::string& Owner() const override { return owner_; }

    bool Ready() const { return insert_.Prepared() && outcome_.Prepared(); }

    JournalResult WriteOpen(const OrderDraft& order, int64_t& id) override {
        std::lock_guard lock(mutex_);
        return Insert(order, WallClockMs(), id);
    }

    JournalResult WriteOpenBatch(const std::vector<OrderDraft>& orders,
                                 std::vector<int64_t>& ids) override {
        std::lock_guard lock(mutex_);
        ids.clear();
        if (JournalResult begun = Execute("BEGIN IMMEDIATE"); !begun.Ok()) {
            return begun;
        }
        const int64_t now = WallClockMs();
        for (const OrderDraft& order : orders) {
            int64_t id = 0;
            if (JournalResult written = Insert(order, now, id); !written.Ok()) {
                Execute("ROLLBACK");
                ids.clear();
                return written;
            }
            ids.push_back(id);
        }
        if (JournalResult committed = Execute("COMMIT"); !committed.Ok()) {
            Execute("ROLLBACK");
            ids.clear();
            return committed;
        }
        return {};
    }

    JournalResult SetOutcome(int64_t id, const OrderOutcomeRecord& outcome) override {
        std::lock_guard lock(mutex_);
        outcome_.Bind(1, std::string_view(OrderStateName(outcome.State)));
        outcome_.Bind(2, int64_t{outcome.HttpStatus});
        outcome_.Bind(3, std::string_view(outcome.Detail));
        outcome_.Bind(4, WallClockMs());
        outcome_.Bind(5, id);
        outcome_.Bind(6, outcome.Attempt);
        outcome_.Bind(7, static_cast<int64_t>(outcome.Run));
        const int code = outcome_.Step();
        outcome_.Reset();
        if (code == SQLITE_DONE && sqlite3_changes(db_) == 0) {
            return JournalResult::Failure("order " + std::to_string(id) + " is not open");
        }
        return Done(code);
    }

    JournalResult List(const OrderFilter& filter, std::vector<OrderRow>& rows) override {
        std::lock_guard lock(mutex_);
        std::string sql = std::string("SELECT ") + kOrderRowColumns +
                          " FROM orders WHERE created_ms >= ?1"
                          " AND (?2 = '' OR state = ?2) AND (?3 = '' OR domain = ?3)";
        sql += ListingTail(filter);
        HistoryStatement select(db_, sql);
        select.Bind(1, filter.SinceMs);
        select.Bind(2, std::string_view(filter.State ? OrderStateName(*filter.State) : ""));
        select.Bind(3, std::string_view(filter.Domain));
        rows.clear();
        int code = SQLITE_ROW;
        while ((code = select.Step()) == SQLITE_ROW) {
            rows.push_back(ReadRow(select));
        }
        return Done(code);
    }

    JournalResult Standing(const std::string& domain, DomainStanding& standing) override {
        std::lock_guard lock(mutex_);
        HistoryStatement select(
            db_, "SELECT count(*),"
                 " coalesce(sum(resolution = 'won' OR (resolution = '' AND state = 'success')), 0),"
                 " coalesce(sum(resolution = '' AND state = 'queued'), 0),"
                 " coalesce(sum(resolution = '' AND state = 'ambiguous'), 0),"
                 " coalesce(sum(state = 'open' AND planned_ms <= ?2), 0)"
                 " FROM orders WHERE domain = ?1");
        select.Bind(1, std::string_view(domain));
        select.Bind(2, WallClockMs());
        const int code = select.Step();
        if (code != SQLITE_ROW) {
            return Done(code);
        }
        standing.OrderedBefore = select.Int(0) > 0;
        standing.Success = select.Int(1) > 0;
        standing.Queued = select.Int(2) > 0;
        standing.Ambiguous = select.Int(3) > 0;
        standing.InFlight = select.Int(4) > 0;
        return {};
    }

    JournalResult Claim(const std::string& domain) override {
        std::lock_guard lock(mutex_);
        if (JournalResult begun = Execute("BEGIN IMMEDIATE"); !begun.Ok()) {
            return begun;
        }
        JournalResult result = TakeClaim(domain);
        if (JournalResult committed =
                Execute(result.Status == JournalStatus::Failed ? "ROLLBACK" : "COMMIT");
            !committed.Ok()) {
            Execute("ROLLBACK");
            return committed;
        }
        return result;
    }

    JournalResult Release(const std::string& domain) override {
        std::lock_guard lock(mutex_);
        HistoryStatement remove(db_, "DELETE FROM claims WHERE domain = ? AND owner = ?");
        remove.Bind(1, std::string_view(domain));
        remove.Bind(2, std::string_view(Owner()));
        return Done(remove.Step());
    }

    JournalResult Resolve(const std::string& domain, OrderResolution resolution,
                          int64_t& changed) override {
        std::lock_guard lock(mutex_);
        HistoryStatement update(db_, "UPDATE orders SET resolution = ?, resolved_ms = ?"
                                     " WHERE domain = ? AND resolution = ''"
                                     " AND state IN ('success', 'queued', 'ambiguous')");
        update.Bind(1, std::string_view(OrderResolutionName(resolution)));
        update.Bind(2, WallClockMs());
        update.Bind(3, std::string_view(domain));
        const int code = update.Step();
        changed = code == SQLITE_DONE ? sqlite3_changes(db_) : 0;
        return Done(code);
    }

    JournalResult RecoverAbandoned(int64_t& changed) override {
        std::lock_guard lock(mutex_);
        changed = 0;
        std::set<std::string> gone;
        {
            HistoryStatement owners(db_, "SELECT owner FROM orders WHERE state = 'open'"
                                         " UNION SELECT owner FROM claims");
            int code = SQLITE_ROW;
            while ((code = owners.Step()) == SQLITE_ROW) {
                std::string owner = owners.Text(0);
                if (owner != Owner() && !OwnerRunning(owner)) {
                    gone.insert(std::move(owner));
                }
            }
            if (code != SQLITE_DONE) {
                return Done(code);
            }
        }
        if (gone.empty()) {
            return {};
        }
        if (JournalResult begun = Execute("BEGIN IMMEDIATE"); !begun.Ok()) {
            return begun;
        }
        // A prepared order due after now was never let go: its process died waiting.
        HistoryStatement update(
            db_, "UPDATE orders SET state = CASE WHEN planned_ms > ?1 THEN 'not_sent'"
                 " ELSE 'ambiguous' END, finished_ms = ?1,"
                 " detail = ?3"
                 " WHERE state = 'open' AND owner = ?2");
        HistoryStatement drop(db_, "DELETE FROM claims WHERE owner = ?");
        const int64_t now = WallClockMs();
        for (const std::string& owner : gone) {
            update.Bind(1, now);
            update.Bind(2, std::string_view(owner));
            update.Bind(3, std::string_view(kAbandonedDetail));
            const int code = update.Step();
            update.Reset();
            changed += code == SQLITE_DONE ? sqlite3_changes(db_) : 0;
            drop.Bind(1, std::string_view(owner));
            const int dropped = drop.Step();
            drop.Reset();
            if (code != SQLITE_DONE || dropped != SQLITE_DONE) {
                Execute("ROLLBACK");
                changed = 0;
                return Done(code != SQLITE_DONE ? code : dropped);
            }
        }
        if (JournalResult committed = Execute("COMMIT"); !committed.Ok()) {
            Execute("ROLLBACK");
            changed = 0;
            return committed;
        }
        return {};
    }

    JournalResult Spent(const SpendFilter& filter, int64_t& total) override {
        std::lock_guard lock(mutex_);
        std::string sql = std::string("SELECT coalesce(sum(price), 0) FROM orders WHERE ") +
                          kChargedCondition + " AND created_ms >= ?1";
        if (filter.Run) {
            sql += " AND owner = ?2 AND run = ?3";
        }
        HistoryStatement select(db_, sql);
        select.Bind(1, filter.SinceMs);
        if (filter.Run) {
            select.Bind(2, std::string_view(Owner()));
            select.Bind(3, static_cast<int64_t>(*filter.Run));
        }
        const int code = select.Step();
        total = code == SQLITE_ROW ? select.Int(0) : 0;
        return code == SQLITE_ROW ? JournalResult{} : Done(code);
    }

private:
    // Under mutex_.
    JournalResult Insert(const OrderDraft& order, int64_t now, int64_t& id) {
        insert_.Bind(1, std::string_view(order.Domain));
        insert_.Bind(2, std::string_view(order.Interface));
        insert_.Bind(3, std::string_view(EngineKindName(order.Engine)));
        insert_.Bind(4, static_cast<int64_t>(order.Run));
        insert_.Bind(5, order.Attempt);
        insert_.Bind(6, order.Price);
        insert_.Bind(7, order.PlannedMs);
        insert_.Bind(8, std::string_view(Owner()));
        insert_.Bind(9, now);
        const int code = insert_.Step();
        insert_.Reset();
        id = code == SQLITE_DONE ? sqlite3_last_insert_rowid(db_) : 0;
        return Done(code);
    }

    // Under mutex_, inside a transaction.
    JournalResult TakeClaim(const std::string& domain) {
        HistoryStatement holder(db_, "SELECT owner FROM claims WHERE domain = ?");
        holder.Bind(1, std::string_view(domain));
        const int code = holder.Step();
        if (code == SQLITE_ROW) {
            const std::string owner = holder.Text(0);
            if (owner == Owner()) {
                return {};
            }
            if (OwnerRunning(owner)) {
                return {JournalStatus::Busy, domain + " is being ordered by " + owner};
            }
        } else if (code != SQLITE_DONE) {
            return Done(code);
        }
        HistoryStatement take(db_, "INSERT OR REPLACE INTO claims(domain, owner, taken_ms)"
                                   " VALUES(?, ?, ?)");
        take.Bind(1, std::string_view(domain));
        take.Bind(2, std::string_view(Owner()));
        take.Bind(3, WallClockMs());
        return Done(take.Step());
    }

    JournalResult Execute(const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            JournalResult failure =
                JournalResult::Failure(message != nullptr ? message : sqlite3_errmsg(db_));
            sqlite3_free(message);
            return failure;
        }
        return {};
    }

    // Ok for a statement that ran to its end (or gave a row), else the database's words.
    JournalResult Done(int code) const {
        if (code == SQLITE_DONE || code == SQLITE_ROW || code == SQLITE_OK) {
            return {};
        }
        return JournalResult::Failure(sqlite3_errmsg(db_));
    }

    sqlite3* db_;
    const std::string owner_;
    std::mutex mutex_;
    HistoryStatement insert_;
    HistoryStatement outcome_;
};

} // namespace

std::unique_ptr<OrderStore> OpenSqliteOrderStore(const std::string& path, JournalResult& result) {
    result = {};
    std::string error;
    if (!MakeOwnerOnly(path, WhenMissing::Create, error)) {
        result = JournalResult::Failure(error);
        return nullptr;
    }
    sqlite3* db = nullptr;
    int code =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        // NORMAL keeps every committed row through a crash of the process; only a power loss
        // can take the last ones, and an fsync per order would cost the moment milliseconds.
        // Several programs may open the journal at the same moment (a sharded batch, a CLI run
        // beside the desktop): each waits for the others to set it up.
        code = ExecWaitingForOthers(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;",
                                    kBusyTimeoutMs);
        if (code == SQLITE_OK) {
            code = ExecWaitingForOthers(db, kSchema, kBusyTimeoutMs);
        }
    }
    if (code != SQLITE_OK) {
        result = JournalResult::Failure(path + ": " +
                                        (db != nullptr ? sqlite3_errmsg(db) : "out of memory"));
        sqlite3_close_v2(db);
        return nullptr;
    }
    auto store = std::make_unique<SqliteOrderStore>(db);
    if (!store->Ready()) {
        result = JournalResult::Failure(path + ": " + sqlite3_errmsg(db));
        return nullptr;
    }
    return store;
}

} // namespace regsniper
