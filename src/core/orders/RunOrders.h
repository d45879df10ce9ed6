// The journal's side of one engine run: whether a domain may be ordered at all (what the
// journal knows of it, and a claim so that no other process orders it at the same time), the
// row of each order written before its send and its outcome after, and the budget that every
// order must fit before it goes. One per run, shared by the run's threads; the claims go back
// when it is destroyed.
#pragma once
#include "core/interfaces/Registration.h"
#include "core/orders/Journal.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace regsniper {

// "预算已用完": what the run says when its next order would pass the budget.
extern const char* const kBudgetSpentText;
// "已停止，未发送": an order that a stop or the program's end kept from its send.
extern const char* const kStoppedUnsentText;

enum class Admission {
    Go,
    AlreadyWon, // a success (or a won order) is in the journal: never again
    Unclear,    // an ambiguous or queued order awaits its resolution
    Elsewhere,  // another process orders it now
    NoJournal,  // the journal cannot be read or written
};
struct Admitted {
    Admission Verdict = Admission::Go;
    std::string Text; // what to tell the user when it is not Go
    bool Go() const { return Verdict == Admission::Go; }
};

// What the journal's standing of `domain` allows: an unclear order stops it unless `again`.
Admitted AdmissionOf(const std::string& domain, const DomainStanding& standing, bool again);

class RunOrders {
public:
    // `limits`: BudgetOf the settings. The run's number comes with SetRun once it has one.
    RunOrders(const Journal& journal, EngineKind engine, BudgetLimits limits);
    ~RunOrders();
    RunOrders(const RunOrders&) = delete;
    RunOrders& operator=(const RunOrders&) = delete;

    void SetRun(uint64_t run) { run_ = run; }

    // Before the run orders `domain` (a batch asks again on every pass): Go when nothing in the
    // journal speaks against it, an order of this run included, and the claim is had (taken
    // once per run).
    Admitted Admit(const std::string& domain, bool again);

    enum class Refusal { None, NoJournal, Budget, Closing };
    struct Ticket {
        int64_t Row = 0;
        int64_t Price = 0;
        Refusal Refused = Refusal::None;
        std::string Text = {}; // why nothing may be sent
        bool Sendable() const { return Refused == Refusal::None; }
    };
    // Right before the send: the order's `open` row, once the budget has room for its price and
    // unless the program is ending (Journal::Closing).
    Ticket Open(const ApiInfo& api, const std::string& domain, int64_t attempt);
    // Of a prepared order whose row was written ahead (`row`): only the budget, nothing written.
    Ticket Prepared(const ApiInfo& api, int64_t row);
    // After the exchange (or when it was not sent after all): the outcome into the row.
    void Close(const Ticket& ticket, int64_t attempt, const RegistrationReply& reply,
               AttemptVerdict verdict);

    // An order was refused (for the budget, or the journal could not take its row): the run
    // launches no more, ending for that reason with its text. None while orders go.
    struct Halt {
        Refusal Why = Refusal::None;
        std::string Text;
    };
    Halt Halted() const;
    // The end of a run halted for `why`.
    static RunEndReason EndReasonOf(Refusal why);

private:
    Ticket Reserve(int64_t price);
    Ticket Refuse(Refusal why, std::string text);

    const Journal& journal_;
    std::shared_ptr<OrderStore> store_;
    std::string unavailable_;
    const EngineKind engine_;
    std::atomic<uint64_t> run_{0};
    const BudgetLimits limits_;
    int64_t spentBeforeToday_ = 0; // the day's spending when the run began, of every process

    mutable std::mutex mutex_;
    int64_t reserved_ = 0; // this run's orders that may have cost money
    Halt halt_;
    std::set<std::string> claimed_;
};

// The limits in force: the settings' `budget_per_run` and `budget_per_day` (decimals), the run's
// own `--budget` in place of the first.
class SettingsTable;
BudgetLimits BudgetOf(const SettingsTable& settings, const Journal& journal);

} // namespace regsniper
