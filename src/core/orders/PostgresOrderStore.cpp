/*
 * Keeps the order journal in two PostgreSQL tables, one of orders and one of claims on domains.
 * Each public operation takes the mutex, makes sure that this process's presence and the session
 * are up, and then runs its SQL; the private helpers expect the mutex to be held already. Claims
 * and order rows work together: an insert is refused while another owner holds the domain's claim.
 * Whether another owner still lives decides if its claim may be taken over and its open rows
 * closed.
 */
#include "core/orders/PostgresOrderStore.h"

#include "core/orders/OrderSql.h"
#include "core/orders/PostgresConnection.h"
#include "core/orders/PostgresPresence.h"
#include "core/orders/ProcessOwner.h"
#include "core/runtime/EventBus.h"

#include <mutex>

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
CREATE TABLE IF NOT EXISTS regsniper_claims(
    domain_key TEXT PRIMARY KEY,
    owner TEXT NOT NULL,
    taken_ms BIGINT NOT NULL);
COMMIT;
)sql";

// Only the bytes A to Z change, whatever the locale: "Example.COM" becomes "example.com", and
// other bytes stay as they are. Everything stored in or compared with domain_key must come through
// here, or the same domain would count as two. An empty domain gives an empty key, which List uses
// for "any domain".
std::string DomainKey(const std::string& domain) {
    std::string key = domain;
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return key;
}

// Column numbers are positions in kOrderRowColumns, so the result must come from a SELECT of
// exactly that list.
OrderRow ReadRow(const PostgresResult& result, int row) {
    return ReadOrderRow([&](int column) { return result.Text(row, column); },
                        [&](int column) { return result.Int(row, column); });
}

// One session serves all threads, with the mutex keeping their statements apart. The mutex is not
// recursive: a public member that called another public one would deadlock, which is why shared
// steps live in the private helpers.
class PostgresOrderStore final : public OrderStore {
public:
    // conn_ is built from url_, password_ and owner_, so those members must stay declared before
    // it.
    PostgresOrderStore(std::string url, std::string password)
        : url_(std::move(url)), password_(std::move(password)), owner_(ThisProcessOwner()),
          conn_(url_, password_, "regsniper " + owner_) {}

    // Must succeed before the store is used. The schema script creates only what does not exist
    // yet, so it runs at every start; presence is taken last, once the journal is known to work.
    JournalResult Open() {
        std::lock_guard lock(mutex_);
        if (!conn_.Connect() || !conn_.Script(kSchema)) {
            return Failure();
        }
        return HoldPresence(url_, password_, owner_);
    }

    const std::string& Owner() const override { return owner_; }

    JournalResult WriteOpen(const OrderDraft& order, int64_t& id) override {
        std::lock_guard lock(mutex_);
        if (JournalResult session = Session(); !session.Ok()) {
            return session;
        }
        // With no transaction open, the row is committed by the time this returns Ok, so the order
        // is on record before its request leaves.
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
        // One time for the whole batch: its rows share created_ms, and a listing then orders them
        // by id.
        const int64_t now = WallClockMs();
        for (const OrderDraft& order : orders) {
            int64_t id = 0;
            // `written` holds its own copy of the error text, so a ROLLBACK that fails too cannot
            // replace the reason reported. The rollback is also needed when a claim refused the
            // insert: that is no SQL error, and the transaction would stay open with the earlier
            // rows in it.
            if (JournalResult written = Insert(order, now, id); !written.Ok()) {
                conn_.Script("ROLLBACK");
                ids.clear();
                return written;
            }
            ids.push_back(id);
        }
        // The ids mean nothing until the commit succeeds, so they are withdrawn when it fails.
        if (!conn_.Script("COMMIT")) {
            ids.clear();
            return Failure();
        }
        return {};
    }

    JournalResult SetOutcome(int64_t id, const OrderOutcomeRecord& outcome) override {
        std::lock_guard lock(mutex_);
        // A prepared order gets its run and attempt numbers with its outcome (0: kept).
        const PostgresResult result =
            Run("UPDATE regsniper_orders SET state = $2, http_status = $3, detail = $4,"
                " finished_ms = $5,"
                " attempt = CASE WHEN $6::bigint = 0 THEN attempt ELSE $6::bigint END,"
                " run = CASE WHEN $7::bigint = 0 THEN run ELSE $7::bigint END"
                " WHERE id = $1 AND state = 'open'",
                {std::to_string(id), OrderStateName(outcome.State),
                 std::to_string(outcome.HttpStatus), outcome.Detail, std::to_string(WallClockMs()),
                 std::to_string(outcome.Attempt), std::to_string(outcome.Run)});
        // The statement itself succeeded, so an id that does not exist or a row already closed
        // shows only in the count.
        if (result.Ok() && result.Changed() == 0) {
            return JournalResult::Failure("order " + std::to_string(id) + " is not open");
        }
        return Done(result);
    }

    JournalResult List(const OrderFilter& filter, std::vector<OrderRow>& rows) override {
        std::lock_guard lock(mutex_);
        // An unset filter is bound as an empty text, which makes its condition true for every row,
        // so the parameters stay the same three whatever is filtered.
        std::string sql = std::string("SELECT ") + kOrderRowColumns +
                          " FROM regsniper_orders WHERE created_ms >= $1"
                          " AND ($2 = '' OR state = $2) AND ($3 = '' OR domain_key = $3)";
        // The tail begins with " AND" when only unresolved rows are wanted, so it has to follow
        // the finished WHERE conditions.
        sql += ListingTail(filter);
        const PostgresResult result =
            Run(sql, {std::to_string(filter.SinceMs),
                      filter.State ? OrderStateName(*filter.State) : "", DomainKey(filter.Domain)});
        // Old rows are dropped even on failure; a failed result has no rows, so the caller gets an
        // empty list with the error.
        rows.clear();
        for (int row = 0; row < result.Rows(); ++row) {
            rows.push_back(ReadRow(result, row));
        }
        return Done(result);
    }

    JournalResult Standing(const std::string& domain, DomainStanding& standing) override {
        std::lock_guard lock(mutex_);
        // Counts everything in one pass, so the flags describe the same moment. An open row is in
        // flight only once its planned time has come: with planned_ms 0 it counts at once, with a
        // time one minute ahead it does not count for that minute. A success resolved as lost sets
        // only OrderedBefore.
        const PostgresResult result =
            Run("SELECT count(*),"
                " count(*) FILTER (WHERE resolution = 'won' OR"
                " (resolution = '' AND state = 'success')),"
                " count(*) FILTER (WHERE resolution = '' AND state = 'queued'),"
                " count(*) FILTER (WHERE resolution = '' AND state = 'ambiguous'),"
                " count(*) FILTER (WHERE state = 'open' AND planned_ms <= $2)"
                " FROM regsniper_orders WHERE domain_key = $1",
                {DomainKey(domain), std::to_string(WallClockMs())});
        if (!result.Ok() || result.Rows() != 1) {
            return Done(result);
        }
        standing.OrderedBefore = result.Int(0, 0) > 0;
        standing.Success = result.Int(0, 1) > 0;
        standing.Queued = result.Int(0, 2) > 0;
        standing.Ambiguous = result.Int(0, 3) > 0;
        standing.InFlight = result.Int(0, 4) > 0;
        return {};
    }

    JournalResult Claim(const std::string& domain) override {
        std::lock_guard lock(mutex_);
        const std::string key = DomainKey(domain);
        const std::string now = std::to_string(WallClockMs());
        // The primary key on domain_key settles races: of several processes inserting at once, one
        // gets a changed count of 1 and the others 0. Only a 0 leads on to the question of who
        // holds the claim.
        const PostgresResult taken =
            Run("INSERT INTO regsniper_claims(domain_key, owner, taken_ms) VALUES($1, $2, $3)"
                " ON CONFLICT (domain_key) DO NOTHING",
                {key, owner_, now});
        if (!taken.Ok() || taken.Changed() == 1) {
            return Done(taken);
        }
        const PostgresResult holder =
            Run("SELECT owner FROM regsniper_claims WHERE domain_key = $1", {key});
        if (!holder.Ok()) {
            return Failure();
        }
        // Answered as Busy, not tried again here; the caller may ask once more.
        if (holder.Rows() == 0) { // given back in the meantime
            return {JournalStatus::Busy, domain + " was being ordered by another process"};
        }
        const std::string owner = holder.Text(0, 0);
        // Taking one's own claim again succeeds and leaves its taken_ms as it was.
        if (owner == owner_) {
            return {};
        }
        // Starts as true so that a claim would not pass for a dead process's before the question
        // is answered.
        bool running = true;
        if (JournalResult asked = OwnerAlive(owner, running); !asked.Ok()) {
            return asked;
        }
        if (running) {
            return {JournalStatus::Busy, domain + " is being ordered by " + owner};
        }
        // Taken over only from the dead owner read above: of two processes taking it over at
        // once, one wins.
        const PostgresResult takenOver = Run("UPDATE regsniper_claims SET owner = $2, taken_ms = $3"
                                             " WHERE domain_key = $1 AND owner = $4",
                                             {key, owner_, now, owner});
        if (takenOver.Ok() && takenOver.Changed() == 0) {
            return {JournalStatus::Busy, domain + " was taken over by another process"};
        }
        return Done(takenOver);
    }

    JournalResult Release(const std::string& domain) override {
        std::lock_guard lock(mutex_);
        // The owner condition protects a claim that another process has taken over meanwhile.
        // Deleting nothing is still Ok, so releasing twice does no harm.
        return Done(Run("DELETE FROM regsniper_claims WHERE domain_key = $1 AND owner = $2",
                        {DomainKey(domain), owner_}));
    }

    JournalResult Resolve(const std::string& domain, OrderResolution resolution,
                          int64_t& changed) override {
        std::lock_guard lock(mutex_);
        // Rows with a resolution keep it, so a second call changes 0 rows. Open rows are left out
        // because their outcome is still to be written. A row resolved as 'won' still counts in
        // Spent; one given another resolution no longer does.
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
        // An owner may have left open rows, claims or both; UNION removes duplicates, so each is
        // asked about once. This process's own rows are left out, as they may still be in use.
        const PostgresResult owners =
            Run("SELECT owner FROM regsniper_orders WHERE state = 'open' AND owner <> $1"
                " UNION SELECT owner FROM regsniper_claims WHERE owner <> $1",
                {owner_});
        if (!owners.Ok()) {
            return Failure();
        }
        for (int row = 0; row < owners.Rows(); ++row) {
            const std::string owner = owners.Text(row, 0);
            bool running = true;
            if (JournalResult asked = OwnerAlive(owner, running); !asked.Ok()) {
                return asked;
            }
            if (running) {
                continue;
            }
            // A prepared order due after now was never let go: its process died waiting.
            const PostgresResult updated =
                Run("UPDATE regsniper_orders SET state = CASE WHEN planned_ms > $1 THEN 'not_sent'"
                    " ELSE 'ambiguous' END, finished_ms = $1,"
                    " detail = $3"
                    " WHERE state = 'open' AND owner = $2",
                    {std::to_string(WallClockMs()), owner, kAbandonedDetail});
            // Each statement commits by itself. The claims go after the rows, so if their deletion
            // fails the owner is still found by its claims on the next call.
            if (!updated.Ok() ||
                !Run("DELETE FROM regsniper_claims WHERE owner = $1", {owner}).Ok()) {
                return Failure();
            }
            // Adds up over the owners handled so far, so a failure at a later owner leaves the
            // count of the earlier ones, whose rows stay recovered.
            changed += updated.Changed();
        }
        return {};
    }

    JournalResult Spent(const SpendFilter& filter, int64_t& total) override {
        std::lock_guard lock(mutex_);
        // The charged condition brings its own parentheses, so its OR does not swallow the
        // conditions added behind it. A sum over no rows is NULL, which coalesce turns into 0.
        // Prices are in ten-thousandths: 12.50 and 8.00 are stored as 125000 and 80000 and give
        // 205000.
        std::string sql = std::string("SELECT coalesce(sum(price), 0) FROM regsniper_orders"
                                      " WHERE ") +
                          kChargedCondition + " AND created_ms >= $1";
        std::vector<std::string> params = {std::to_string(filter.SinceMs)};
        // Run numbers are counted per process, so the owner is needed to keep another process's
        // run of the same number out. Both parameters are added together with the SQL that uses
        // them, as the two must match in number.
        if (filter.Run) {
            sql += " AND owner = $2 AND run = $3";
            params.push_back(owner_);
            params.push_back(std::to_string(*filter.Run));
        }
        const PostgresResult result = Run(sql, params);
        // The total is 0 on failure as well, so a caller must check the result before trusting it
        // as "nothing spent".
        total = result.Ok() && result.Rows() == 1 ? result.Int(0, 0) : 0;
        return Done(result);
    }

private:
    // Under mutex_: this process is present, and the store's session is up (made again after
    // it broke).
    JournalResult Session() {
        // Presence comes first: without it other processes could take this one for dead, so
        // nothing is run on the journal until it is held.
        if (JournalResult present = HoldPresence(url_, password_, owner_); !present.Ok()) {
            return present;
        }
        if (!conn_.Broken() || conn_.Connect()) {
            return {};
        }
        return Failure();
    }

    // Under mutex_. A process of this machine is asked of the system; one of another machine
    // runs while its presence lock is held. One of this machine whose presence session broke
    // counts as gone too: it refuses orders for domains taken from it meanwhile.
    JournalResult OwnerAlive(const std::string& owner, bool& running) {
        // A no from the system is final and spares the query. A yes is not enough: the presence
        // lock in the database must be held too. On failure `running` does not hold an answer, so
        // callers look at the result first.
        running = regsniper::OwnerRunning(owner);
        if (!running) {
            return {};
        }
        // Goes to the connection directly, since the callers have already run a statement through
        // Run and so have a session.
        const PostgresResult present = conn_.Run(PresenceQuery(), {owner});
        if (!present.Ok()) {
            return Failure();
        }
        running = present.Text(0, 0) == "t";
        return {};
    }

    // Under mutex_. No order is written for a domain another process has claimed: a process
    // that looked gone for a while finds its claims taken and orders nothing of them.
    JournalResult Insert(const OrderDraft& order, int64_t now, int64_t& id) {
        id = 0;
        // Uses conn_.Run, not Run, because Run may reconnect: in the middle of a batch the new
        // session would have no BEGIN, and the remaining rows would be committed one by one. The
        // claim check is part of the insert itself; a domain nobody has claimed passes, and so
        // does one claimed by this process.
        const PostgresResult result = conn_.Run(
            "INSERT INTO regsniper_orders(domain, domain_key, interface, engine, run,"
            " attempt, price, planned_ms, owner, created_ms, state)"
            " SELECT $1, $2, $3, $4, $5, $6, $7, $8, $9, $10, 'open' WHERE NOT EXISTS"
            " (SELECT 1 FROM regsniper_claims WHERE domain_key = $2 AND owner <> $9)"
            " RETURNING id",
            {order.Domain, DomainKey(order.Domain), order.Interface, EngineKindName(order.Engine),
             std::to_string(order.Run), std::to_string(order.Attempt), std::to_string(order.Price),
             std::to_string(order.PlannedMs), owner_, std::to_string(now)});
        if (!result.Ok()) {
            return Failure();
        }
        // No id came back although the statement succeeded, which means that the SELECT was empty
        // because of another owner's claim.
        if (result.Rows() != 1) {
            return JournalResult::Failure(order.Domain + " is claimed by another process");
        }
        id = result.Int(0, 0);
        return {};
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
    // Copies the connection's latest error, so it has to be called before another statement can
    // overwrite that text.
    JournalResult Failure() const { return JournalResult::Failure(conn_.Error()); }

    const std::string url_;
    const std::string password_;
    const std::string owner_;
    PostgresConnection conn_;
    std::mutex mutex_;
};

} // namespace

// Gives back a store only when it is connected, its tables exist and its presence is held;
// otherwise the pointer is null and `result` says why.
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
