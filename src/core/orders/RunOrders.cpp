/*
 * Decides whether a run may order a domain and accounts for the money of each order. Admit checks
 * the journal's standing and takes the claim; Open or Prepared then reserves the price before the
 * send, and Close writes the outcome and gives the price back when the order cannot have cost
 * anything. The first refusal is kept as the run's halt, which Halted hands out. One mutex guards
 * the reserved sum, the halt and the claimed domains; it is not recursive and is not held during
 * journal calls.
 */
#include "core/orders/RunOrders.h"

#include "core/platform/CivilTime.h"
#include "core/runtime/EventBus.h"
#include "core/settings/ImplementerSettings.h"

#include <ctime>

namespace regsniper {

const char* const kBudgetSpentText = "预算已用完";
const char* const kStoppedUnsentText = "已停止，未发送";

namespace {

// The wall time of the last local midnight, in milliseconds: where the day's budget begins.
int64_t StartOfTodayMs() {
    const std::time_t now = std::time(nullptr);
    std::tm local = LocalCalendar(now).value_or(std::tm{});
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    // With -1, mktime works out itself whether daylight saving applied at midnight, which can
    // differ from now on the day the clocks change.
    local.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&local)) * 1000;
}

int64_t PriceOf(const ApiInfo& api) {
    return ParseDecimal(api.Options.Price).value_or(0);
}

int64_t BudgetSetting(const SettingsTable& settings, std::string_view key) {
    return ParseDecimal(settings.Get(key)).value_or(0);
}

} // namespace

BudgetLimits BudgetOf(const SettingsTable& settings, const Journal& journal) {
    BudgetLimits limits{BudgetSetting(settings, "budget_per_run"),
                        BudgetSetting(settings, "budget_per_day")};
    // Only a positive override replaces the setting; zero or less leaves the run's limit as
    // configured.
    if (const int64_t own = journal.RunBudgetOverride.load(); own > 0) {
        limits.PerRun = own;
    }
    return limits;
}

Admitted AdmissionOf(const std::string& domain, const DomainStanding& standing, bool again) {
    // Success is tested first and ignores `again`, which lifts only the unclear case; an order in
    // flight blocks the domain even with it.
    if (standing.Success) {
        return {Admission::AlreadyWon, domain + "已注册成功，不再下单"};
    }
    if (standing.NeedsAgain() && !again) {
        return {Admission::Unclear, domain + "有结果未知或处理中的订单，查明前不再下单"};
    }
    // Its reply may still buy it: a second order now could buy it twice.
    if (standing.InFlight) {
        return {Admission::Elsewhere, domain + "的订单仍在进行中"};
    }
    return {};
}

RunOrders::RunOrders(const Journal& journal, EngineKind engine, BudgetLimits limits)
    : journal_(journal), store_(journal.Store()), unavailable_(journal.UnavailableReason()),
      engine_(engine), limits_(limits) {
    // The day's total is read once, and only when a daily limit exists. If the read fails the
    // store is dropped, so Admit, Open and Prepared refuse instead of spending against an unknown
    // total.
    if (store_ && limits_.PerDay > 0) {
        const JournalResult read = store_->Spent({.SinceMs = StartOfTodayMs()}, spentBeforeToday_);
        if (!read.Ok()) {
            unavailable_ = read.Error;
            store_.reset();
        }
    }
}

RunOrders::~RunOrders() {
    if (!store_) {
        return;
    }
    for (const std::string& domain : claimed_) {
        store_->Release(domain);
    }
}

Admitted RunOrders::Admit(const std::string& domain, bool again) {
    if (!store_) {
        return {Admission::NoJournal, NoJournalText(unavailable_)};
    }
    DomainStanding standing;
    if (const JournalResult read = store_->Standing(domain, standing); !read.Ok()) {
        return {Admission::NoJournal, NoJournalText(read.Error)};
    }
    if (Admitted admitted = AdmissionOf(domain, standing, again); !admitted.Go()) {
        return admitted;
    }
    {
        std::lock_guard lock(mutex_);
        // The standing above is read on every pass, but a domain already in this set needs no
        // second claim; the destructor releases each entry once.
        if (claimed_.count(domain) != 0) {
            return {};
        }
    }
    const JournalResult claim = store_->Claim(domain);
    if (claim.Status == JournalStatus::Busy) {
        return {Admission::Elsewhere, domain + "正由另一个进程下单"};
    }
    if (!claim.Ok()) {
        return {Admission::NoJournal, NoJournalText(claim.Error)};
    }
    std::lock_guard lock(mutex_);
    claimed_.insert(domain);
    return {};
}

RunOrders::Ticket RunOrders::Refuse(Refusal why, std::string text) {
    std::lock_guard lock(mutex_);
    // Later refusals, perhaps from other threads, get their own ticket but do not replace the
    // reason the run ends with.
    if (halt_.Why == Refusal::None) {
        halt_ = {why, text};
    }
    return {.Refused = why, .Text = std::move(text)};
}

RunOrders::Ticket RunOrders::Reserve(int64_t price) {
    if (journal_.Closing) {
        return Refuse(Refusal::Closing, kStoppedUnsentText);
    }
    {
        std::lock_guard lock(mutex_);
        // Test and addition share one lock, so two threads cannot both take the last of the
        // budget. With PerRun 100 and 70 reserved, a price of 30 reaches 100 and passes, while 31
        // is refused. A limit of 0 is no limit, and an order priced 0 passes even when the budget
        // is used up.
        const int64_t after = reserved_ + price;
        const bool pastRun = limits_.PerRun > 0 && after > limits_.PerRun;
        const bool pastDay = limits_.PerDay > 0 && spentBeforeToday_ + after > limits_.PerDay;
        if (price <= 0 || (!pastRun && !pastDay)) {
            reserved_ = after;
            return {.Price = price};
        }
    }
    // Called after the block above has ended, because Refuse locks the same mutex.
    return Refuse(Refusal::Budget, kBudgetSpentText);
}

RunOrders::Ticket RunOrders::Open(const ApiInfo& api, const std::string& domain, int64_t attempt) {
    if (!store_) {
        return Refuse(Refusal::NoJournal, NoJournalText(unavailable_));
    }
    Ticket ticket = Reserve(PriceOf(api));
    if (!ticket.Sendable()) {
        return ticket;
    }
    const OrderDraft draft{.Domain = domain,
                           .Interface = api.InterFaceName,
                           .Engine = engine_,
                           .Run = run_,
                           .Attempt = attempt,
                           .Price = ticket.Price};
    if (const JournalResult written = store_->WriteOpen(draft, ticket.Row); !written.Ok()) {
        {
            // Without a row the order is not sent, so its reservation goes back before the
            // refusal.
            std::lock_guard lock(mutex_);
            reserved_ -= ticket.Price;
        }
        return Refuse(Refusal::NoJournal, NoJournalText(written.Error));
    }
    return ticket;
}

RunOrders::Ticket RunOrders::Prepared(const ApiInfo& api, int64_t row) {
    if (!store_) {
        return Refuse(Refusal::NoJournal, NoJournalText(unavailable_));
    }
    Ticket ticket = Reserve(PriceOf(api));
    // Set on a refused ticket too, so a row alone does not permit a send: callers must ask
    // Sendable().
    ticket.Row = row;
    return ticket;
}

void RunOrders::Close(const Ticket& ticket, int64_t attempt, const RegistrationReply& reply,
                      AttemptVerdict verdict) {
    // Row 0 means there is no journal row to finish, as with an attempt that was dropped before
    // Open.
    if (ticket.Row == 0 || !store_) {
        return;
    }
    const OrderState state = OrderOutcomeOf(reply, verdict);
    // An outcome that may have charged keeps its price reserved. Otherwise it is freed for later
    // orders: 70 reserved less a failed order of 30 leaves 40.
    if (!MayHaveCharged(state, OrderResolution::None)) {
        std::lock_guard lock(mutex_);
        reserved_ -= ticket.Price;
    }
    store_->SetOutcome(ticket.Row, {.State = state,
                                    .HttpStatus = reply.Status(),
                                    .Detail = reply.Reason,
                                    .Attempt = attempt,
                                    .Run = run_});
}

RunOrders::Halt RunOrders::Halted() const {
    std::lock_guard lock(mutex_);
    return halt_;
}

RunEndReason RunOrders::EndReasonOf(Refusal why) {
    // Only a spent budget has an end reason of its own; a closing program and an unusable journal
    // both end the run as stopped.
    return why == Refusal::Budget ? RunEndReason::BudgetSpent : RunEndReason::Stopped;
}

} // namespace regsniper
