#include "core/orders/PostgresOrderStore.h"

#include "core/orders/PostgresConnection.h"
#include "core/runtime/EventBus.h"

#include <cstdio>
#include <mutex>
#include <random>
#include <set>
#include <unistd.h>

namespace regsniper {

namespace {

// `domain_key` is the domain in ASCII lower case: domains compare without case, as the
// registries do. The schema is made under a lock, as two processes may start at once.
constexpr const char* kSchema = R"sql(
BEGIN;
SELECT pg_advisory_xact_lock(hashtextextended('regsniper journal schema', 0));
CREATE TABLE IF NOT EXISTS regsniper_orders(
    id BIGSERIAL PRIMARY KEY,
    domain TEXT NOT NULL,
    domain_key TEXT NOT NULL,
    interface TEXT NOT NULL,
    engine TEXT NOT NULL,
    run BIGINT NOT NULL,
    attempt BIGINT NOT NULL,
    price BIGINT NOT NULL DEFAULT 0,
    planned_ms BIGINT NOT NULL DEFAULT 0,
    owner TEXT NOT NULL,
    created_ms BIGINT NOT NULL,
    finished_ms BIGINT NOT NULL DEFAULT 0,
    state TEXT NOT NULL,
    http_status INTEGER NOT NULL DEFAULT 0,
    detail TEXT NOT NULL DEFAULT '',
    resolution TEXT NOT NULL DEFAULT '',
    resolved_ms BIGINT NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS regsniper_orders_by_domain ON regsniper_orders(domain_key);
CREATE INDEX IF NOT EXISTS regsniper_orders_by_time ON regsniper_orders(created_ms);
CREATE INDEX IF NOT EXISTS regsniper_orders_open ON regsniper_orders(owner)
    WHERE state = 'open';
COMMIT;
)sql";

constexpr const char* kRowColumns =
    "id, domain, interface, engine, run, attempt, price, planned_ms, owner, created_ms, "
    "finished_ms, state, http_status, detail, resolution, resolved_ms";

// The rows that may have charged, for the standing and the sums.
constexpr const char* kChargedCondition = "((resolution = 'won') OR (resolution = '' AND state IN "
                                          "('open', 'success', 'queued', 'ambiguous')))";

// The advisory lock keys of an owner and of a domain's claim: one 64-bit space, kept apart by
// their prefixes.
constexpr const char* kTryLock = "SELECT pg_try_advisory_lock(hashtextextended($1, 0))";
constexpr const char* kUnlock = "SELECT pg_advisory_unlock(hashtextextended($1, 0))";

std::string DomainKey(const std::string& domain) {
    std::string key = domain;
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return key;
}

std::string OwnerLock(const std::string& owner) {
    return "owner:" + owner;
}

std::string ClaimLock(const std::string& key) {
    return "claim:" + key;
}

// "host:pid:random": every store names an owner of its own, never used again (not even by a
// child the process forks), so two stores hold two sessions and the claims of one stop the
// other as another process's would. Its session, not the name, says whether it still lives.
std::string NewOwner() {
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0) {
        host[0] = '\0';
    }
    std::random_device random;
    const uint64_t tag = (uint64_t{random()} << 32) | random();
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(tag));
    return std::string(host) + ":" + std::to_string(getpid()) + ":" + hex;
}

OrderRow ReadRow(const PostgresResult& result, int row) {
    OrderRow order;
    order.Id = result.Int(row, 0);
    order.Order.Domain = result.Text(row, 1);
    order.Order.Interface = result.Text(row, 2);
    order.Order.Engine = EngineKindFromName(result.Text(row, 3)).value_or(EngineKind::Snipe);
    order.Order.Run = static_cast<uint64_t>(result.Int(row, 4));
    order.Order.Attempt = result.Int(row, 5);
    order.Order.Price = result.Int(row, 6);
    order.Order.PlannedMs = result.Int(row, 7);
    order.Owner = result.Text(row, 8);
    order.CreatedMs = result.Int(row, 9);
    order.FinishedMs = result.Int(row, 10);
    order.State = OrderStateFromName(result.Text(row, 11)).value_or(OrderState::Ambiguous);
    order.HttpStatus = static_cast<int>(result.Int(row, 12));
    order.Detail = result.Text(row, 13);
    order.Resolution =
        OrderResolutionFromName(result.Text(row, 14)).value_or(OrderResolution::None);
    order.ResolvedMs = result.Int(row, 15);
    return order;
}

class PostgresOrderStore final : public OrderStore {
public:
    PostgresOrderStore(const std::string& url, const std::string& password)
        : owner_(NewOwner()), conn_(url, password, "regsniper " + owner_) {}

    JournalResult Open() {
        std::lock_guard lock(mutex_);
        if (!conn_.Connect() || !conn_.Script(kSchema)) {
            return Failure();
        }
        return TakeOwnerLock();
    }

    const std::string& Owner() const override { return owner_; }

    JournalResult WriteOpen(const OrderDraft& order, int64_t& id) override {
        std::lock_guard lock(mutex_);
        if (JournalResult session = Session(); !session.Ok()) {
            return session;
        }
        return Insert(order, WallClockMs(), id);
    }

    JournalResult WriteOpenBatch(const std::vector<OrderDraft>& orders,
                                 std::vector<int64_t>& ids) override {
        std::lock_guard lock(mutex_);
        ids.clear();
        if (JournalResult session = Session(); !session.Ok()) {
            return session;
        }
        if (!conn_.Script("BEGIN")) {
            return Failure();
        }
        const int64_t now = WallClockMs();
        for (const OrderDraft& order : orders) {
            int64_t id = 0;
            if (JournalResult written = Insert(order, now, id); !written.Ok()) {
                conn_.Script("ROLLBACK");
                ids.clear();
                return written;
            }
            ids.push_back(id);
        }
        if (!conn_.Script("COMMIT")) {
            ids.clear();
            return Failure();
        }
        return {};
    }

    JournalResult SetAttempt(int64_t id, int64_t attempt) override {
        std::lock_guard lock(mutex_);
        return Done(Run("UPDATE regsniper_orders SET attempt = $2 WHERE id = $1",
                        {std::to_string(id), std::to_string(attempt)}));
    }

    JournalResult SetOutcome(int64_t id, const OrderOutcomeRecord& outcome) override {
        std::lock_guard lock(mutex_);
        const PostgresResult result = Run(
            "UPDATE regsniper_orders SET state = $2, http_status = $3, detail = $4,"
            " finished_ms = $5 WHERE id = $1 AND state = 'open'",
            {std::to_string(id), OrderStateName(outcome.State), std::to_string(outcome.HttpStatus),
             outcome.Detail, std::to_string(WallClockMs())});
        if (result.Ok() && result.Changed() == 0) {
            return JournalResult::Failure("order " + std::to_string(id) + " is not open");
        }
        return Done(result);
    }

    JournalResult List(const OrderFilter& filter, std::vector<OrderRow>& rows) override {
        std::lock_guard lock(mutex_);
        std::string sql = std::string("SELECT ") + kRowColumns +
                          " FROM regsniper_orders WHERE created_ms >= $1"
                          " AND ($2 = '' OR state = $2) AND ($3 = '' OR domain_key = $3)";
        if (filter.UnresolvedOnly) {
            sql += " AND resolution = ''";
        }
        sql += " ORDER BY created_ms DESC, id DESC";
        const PostgresResult result =
            Run(sql, {std::to_string(filter.SinceMs),
                      filter.State ? OrderStateName(*filter.State) : "", DomainKey(filter.Domain)});
        rows.clear();
        for (int row = 0; row < result.Rows(); ++row) {
            rows.push_back(ReadRow(result, row));
        }
        return Done(result);
    }

    JournalResult Standing(const std::string& domain, DomainStanding& standing) override {
        std::lock_guard lock(mutex_);
        const PostgresResult result =
            Run("SELECT count(*),"
                " count(*) FILTER (WHERE resolution = 'won' OR"
                " (resolution = '' AND state = 'success')),"
                " count(*) FILTER (WHERE resolution = '' AND state = 'queued'),"
                " count(*) FILTER (WHERE resolution = '' AND state = 'ambiguous')"
                " FROM regsniper_orders WHERE domain_key = $1",
                {DomainKey(domain)});
        if (!result.Ok() || result.Rows() != 1) {
            return Done(result);
        }
        standing.OrderedBefore = result.Int(0, 0) > 0;
        standing.Success = result.Int(0, 1) > 0;
        standing.Queued = result.Int(0, 2) > 0;
        standing.Ambiguous = result.Int(0, 3) > 0;
        return {};
    }

    JournalResult Claim(const std::string& domain) override {
        std::lock_guard lock(mutex_);
        const std::string key = DomainKey(domain);
        if (JournalResult session = Session(); !session.Ok() || claims_.contains(key)) {
            return session;
        }
        const PostgresResult taken = Run(kTryLock, {ClaimLock(key)});
        if (!taken.Ok()) {
            return Failure();
        }
        if (taken.Text(0, 0) != "t") {
            return {JournalStatus::Busy, domain + " is being ordered by another process"};
        }
        claims_.insert(key);
        lostClaims_.erase(key);
        return {};
    }

    JournalResult Release(const std::string& domain) override {
        std::lock_guard lock(mutex_);
        const std::string key = DomainKey(domain);
        if (!claims_.contains(key) || conn_.Broken()) {
            // A claim of a session that broke is gone with it.
            claims_.erase(key);
            return {};
        }
        claims_.erase(key);
        return Done(Run(kUnlock, {ClaimLock(key)}));
    }

    JournalResult Resolve(const std::string& domain, OrderResolution resolution,
                          int64_t& changed) override {
        std::lock_guard lock(mutex_);
        const PostgresResult result = Run(
            "UPDATE regsniper_orders SET resolution = $1, resolved_ms = $2"
            " WHERE domain_key = $3 AND resolution = ''"
            " AND state IN ('success', 'queued', 'ambiguous')",
            {OrderResolutionName(resolution), std::to_string(WallClockMs()), DomainKey(domain)});
        changed = result.Ok() ? result.Changed() : 0;
        return Done(result);
    }

    JournalResult RecoverAbandoned(int64_t& changed) override {
        std::lock_guard lock(mutex_);
        changed = 0;
        const PostgresResult owners =
            Run("SELECT DISTINCT owner FROM regsniper_orders WHERE state = 'open' AND owner <> $1",
                {owner_});
        if (!owners.Ok()) {
            return Failure();
        }
        for (int row = 0; row < owners.Rows(); ++row) {
            int64_t rows = 0;
            if (JournalResult recovered = RecoverOwner(owners.Text(row, 0), rows);
                !recovered.Ok()) {
                return recovered;
            }
            changed += rows;
        }
        return {};
    }

    JournalResult Spent(const SpendFilter& filter, int64_t& total) override {
        std::lock_guard lock(mutex_);
        std::string sql = std::string("SELECT coalesce(sum(price), 0) FROM regsniper_orders"
                                      " WHERE ") +
                          kChargedCondition + " AND created_ms >= $1";
        std::vector<std::string> params = {std::to_string(filter.SinceMs)};
        if (filter.Run) {
            sql += " AND owner = $2 AND run = $3";
            params.push_back(owner_);
            params.push_back(std::to_string(*filter.Run));
        }
        const PostgresResult result = Run(sql, params);
        total = result.Ok() && result.Rows() == 1 ? result.Int(0, 0) : 0;
        return Done(result);
    }

private:
    // Under mutex_: the session is there, or is made again after it broke. A new session holds
    // none of the old one's locks: the owner lock and the claims are taken again, and a claim
    // another process took meanwhile is lost, so that no order of that domain is written.
    JournalResult Session() {
        if (!conn_.Broken()) {
            return {};
        }
        if (!conn_.Connect()) {
            return Failure();
        }
        if (JournalResult owned = TakeOwnerLock(); !owned.Ok()) {
            return owned;
        }
        for (auto key = claims_.begin(); key != claims_.end();) {
            const PostgresResult taken = conn_.Run(kTryLock, {ClaimLock(*key)});
            if (!taken.Ok()) {
                return Failure();
            }
            if (taken.Text(0, 0) == "t") {
                ++key;
            } else {
                lostClaims_.insert(*key);
                key = claims_.erase(key);
            }
        }
        return {};
    }

    JournalResult TakeOwnerLock() {
        const PostgresResult taken = conn_.Run(kTryLock, {OwnerLock(owner_)});
        if (!taken.Ok()) {
            return Failure();
        }
        if (taken.Text(0, 0) != "t") {
            return JournalResult::Failure("PostgreSQL journal " + conn_.Place() + ": owner " +
                                          owner_ + " is in use by another session");
        }
        return {};
    }

    // Under mutex_. The rows of an owner whose lock nobody holds: its session ended, so its
    // process died (or lost the journal) with these orders in flight.
    JournalResult RecoverOwner(const std::string& owner, int64_t& changed) {
        const PostgresResult taken = Run(kTryLock, {OwnerLock(owner)});
        if (!taken.Ok()) {
            return Failure();
        }
        if (taken.Text(0, 0) != "t") {
            return {};
        }
        // A prepared order due after now was never let go: its process died waiting.
        const PostgresResult updated =
            Run("UPDATE regsniper_orders SET state = CASE WHEN planned_ms > $1 THEN 'not_sent'"
                " ELSE 'ambiguous' END, finished_ms = $1,"
                " detail = 'the process that sent it ended before its reply'"
                " WHERE state = 'open' AND owner = $2",
                {std::to_string(WallClockMs()), owner});
        changed = updated.Ok() ? updated.Changed() : 0;
        const PostgresResult unlocked = Run(kUnlock, {OwnerLock(owner)});
        return Done(updated.Ok() ? unlocked : updated);
    }

    // Under mutex_.
    JournalResult Insert(const OrderDraft& order, int64_t now, int64_t& id) {
        id = 0;
        const std::string key = DomainKey(order.Domain);
        if (lostClaims_.contains(key)) {
            return JournalResult::Failure("the claim on " + order.Domain +
                                          " was lost with the journal's connection");
        }
        const PostgresResult result = Run(
            "INSERT INTO regsniper_orders(domain, domain_key, interface, engine, run,"
            " attempt, price, planned_ms, owner, created_ms, state)"
            " VALUES($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, 'open') RETURNING id",
            {order.Domain, key, order.Interface, EngineKindName(order.Engine),
             std::to_string(order.Run), std::to_string(order.Attempt), std::to_string(order.Price),
             std::to_string(order.PlannedMs), owner_, std::to_string(now)});
        if (result.Ok() && result.Rows() == 1) {
            id = result.Int(0, 0);
        }
        return Done(result);
    }

    // Under mutex_: one statement on a working session.
    PostgresResult Run(const std::string& sql, const std::vector<std::string>& params) {
        if (!Session().Ok()) {
            return {};
        }
        return conn_.Run(sql, params);
    }

    JournalResult Done(const PostgresResult& result) const {
        return result.Ok() ? JournalResult{} : Failure();
    }
    JournalResult Failure() const { return JournalResult::Failure(conn_.Error()); }

    const std::string owner_;
    PostgresConnection conn_;
    std::mutex mutex_;
    std::set<std::string> claims_;     // domain keys this session holds
    std::set<std::string> lostClaims_; // claims a broken session lost to another process
};

} // namespace

std::unique_ptr<OrderStore>
OpenPostgresOrderStore(const std::string& url, const std::string& password, JournalResult& result) {
    auto store = std::make_unique<PostgresOrderStore>(url, password);
    result = store->Open();
    if (!result.Ok()) {
        return nullptr;
    }
    return store;
}

} // namespace regsniper
