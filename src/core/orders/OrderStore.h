// The order journal's store: one row per request that can register (and so charge for) a domain,
// written `open` before the request's first byte can leave and given its outcome after. The
// engines talk to this interface only; a SQLite file in the working directory and a PostgreSQL
// database shared by many machines sit behind it. Every member may be called from any thread at
// once (attempts finish on threads of their own).
#pragma once
#include "core/runtime/EngineEvents.h"
#include "core/runtime/OrderOutcome.h"
#include "core/text/Decimal.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace regsniper {

// Prices and spending are whole numbers of ten-thousandths of the account's currency, so that
// sums of decimal prices are exact.
inline constexpr int64_t kPriceScale = kDecimalScale;

// What an order is known by before it is sent.
struct OrderDraft {
    std::string Domain = {};
    std::string Interface = {};
    EngineKind Engine = EngineKind::Snipe;
    uint64_t Run = 0;      // the run's number in its process (RunReport::Run)
    int64_t Attempt = 0;   // the attempt's number in its run; 0 while a prepared one has none
    int64_t Price = 0;     // the interface's price, in kPriceScale units; 0 when unknown
    int64_t PlannedMs = 0; // wall time a prepared request is due to leave; 0: it leaves at once
};

// One row of the journal.
struct OrderRow {
    int64_t Id = 0;
    OrderDraft Order;
    std::string Owner;      // the process that wrote it (its store's Owner())
    int64_t CreatedMs = 0;  // wall time the row was written
    int64_t FinishedMs = 0; // wall time the outcome was written; 0 while open
    OrderState State = OrderState::Open;
    int HttpStatus = 0;
    std::string Detail; // why no reply was read, or the verdict's note
    OrderResolution Resolution = OrderResolution::None;
    int64_t ResolvedMs = 0;
};

// What an attempt's end writes into its row.
// A prepared order learns its run and attempt number only at the moment; it gets them here, so
// that the moment's path writes nothing.
struct OrderOutcomeRecord {
    OrderState State = OrderState::Ambiguous;
    int HttpStatus = 0;
    std::string Detail = {};
    int64_t Attempt = 0; // when not 0, the row's attempt number
    uint64_t Run = 0;    // when not 0, the row's run number
};

// Which rows a listing returns, newest first. Empty members match every row.
struct OrderFilter {
    std::optional<OrderState> State = {};
    std::string Domain = {};
    int64_t SinceMs = 0;         // rows written at or after this wall time
    bool UnresolvedOnly = false; // rows without a resolution
};

// What the journal knows of a domain before it is ordered.
struct DomainStanding {
    bool OrderedBefore = false; // any row at all, whatever its outcome
    bool Success = false;       // a success not resolved as lost or free again, or a won order
    bool Queued = false;        // a queued order not resolved yet
    bool Ambiguous = false;     // an ambiguous order not resolved yet
    bool InFlight = false;      // an order still open (sent or about to be, not yet answered)

    // Ordering again could buy it twice: only the user may ask for that (`--again`).
    bool NeedsAgain() const { return Queued || Ambiguous; }
};

// Which orders a spending sum counts: rows written at or after SinceMs, and when Run is given
// only this process's rows of that run.
struct SpendFilter {
    int64_t SinceMs = 0;
    std::optional<uint64_t> Run = {};
};

enum class JournalStatus {
    Ok,
    Busy,   // Claim: another live process holds the domain's claim
    Failed, // the store refused; Error says why
};

struct JournalResult {
    JournalStatus Status = JournalStatus::Ok;
    std::string Error;

    bool Ok() const { return Status == JournalStatus::Ok; }
    static JournalResult Failure(std::string error) {
        return {JournalStatus::Failed, std::move(error)};
    }
};

class OrderStore {
public:
    virtual ~OrderStore() = default;

    // Names this process in the rows and claims it writes (host, process and its start), so a
    // row of a process that died can be told from one of a process still ordering.
    virtual const std::string& Owner() const = 0;

    // Writes one `open` row and sets `id` to it.
    virtual JournalResult WriteOpen(const OrderDraft& order, int64_t& id) = 0;
    // Writes the `open` rows of prepared attempts in one transaction, `ids` in their order; all
    // or none are written.
    virtual JournalResult WriteOpenBatch(const std::vector<OrderDraft>& orders,
                                         std::vector<int64_t>& ids) = 0;
    // Writes the outcome of the order with `id`, which must still be open.
    virtual JournalResult SetOutcome(int64_t id, const OrderOutcomeRecord& outcome) = 0;

    virtual JournalResult List(const OrderFilter& filter, std::vector<OrderRow>& rows) = 0;
    virtual JournalResult Standing(const std::string& domain, DomainStanding& standing) = 0;

    // Takes the domain for ordering by this process: Ok when no other live process holds it
    // (taking it again is Ok), Busy when one does. A claim of a process that died is taken over.
    virtual JournalResult Claim(const std::string& domain) = 0;
    // Gives the claim back once its orders have their outcomes.
    virtual JournalResult Release(const std::string& domain) = 0;

    // Resolves the domain's rows that may have charged and have no resolution (success, queued,
    // ambiguous; open rows stay as they are): `changed` counts them.
    virtual JournalResult Resolve(const std::string& domain, OrderResolution resolution,
                                  int64_t& changed) = 0;

    // At start: rows still `open` whose process is gone become `ambiguous` (or `not_sent` when
    // they were prepared for a moment still to come), and that process's claims are dropped.
    // `changed` counts the rows.
    virtual JournalResult RecoverAbandoned(int64_t& changed) = 0;

    // The sum of the prices of the orders that may have cost money (MayHaveCharged), in
    // kPriceScale units.
    virtual JournalResult Spent(const SpendFilter& filter, int64_t& total) = 0;
};

} // namespace regsniper
