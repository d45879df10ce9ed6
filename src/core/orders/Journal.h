// The journal as the program holds it: the store every engine orders through, opened once by
// the front end, or why it could not be opened (then nothing is ordered), with the choices that
// hold for the runs to come (the budget, ordering again what may have been bought).
#pragma once
#include "core/orders/OrderStore.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace regsniper {

// Spending limits in kPriceScale units; 0: none.
struct BudgetLimits {
    int64_t PerRun = 0;
    int64_t PerDay = 0;
};

class Journal {
public:
    void Set(std::shared_ptr<OrderStore> store);
    // The journal could not be opened: every order is refused with this reason.
    void SetUnavailable(std::string reason);

    // Null when there is none (the reason says why).
    std::shared_ptr<OrderStore> Store() const;
    std::string UnavailableReason() const;

    // The `--budget` of a run from the command line, in kPriceScale units; 0: the settings'.
    std::atomic<int64_t> RunBudgetOverride{0};
    // Orders a domain whose earlier order is ambiguous or queued (`--again`).
    std::atomic<bool> Again{false};
    // The program is ending: an order not sent yet is refused, those in flight finish.
    std::atomic<bool> Closing{false};
    // The user confirmed ordering `domain` again once (the desktop's question): the next run
    // of it takes that leave, and it is gone.
    void AllowAgainOnce(const std::string& domain);
    bool TakeAgainOnce(const std::string& domain);
    // Whether the journal holds an unclear (ambiguous or queued) order of `domain` and no success:
    // ordering it needs the user's leave.
    bool NeedsLeave(const std::string& domain) const;

private:
    mutable std::mutex mutex_;
    std::shared_ptr<OrderStore> store_;
    std::string reason_ = "订单记录尚未打开";
    std::set<std::string> againOnce_;
};

// The text every refusal of an order without a journal starts with.
std::string NoJournalText(const std::string& reason);

// Whether an order of this process is in flight: its row still open, its send due.
bool OrdersInFlight(const Journal& journal);

// The longest an ending program waits for its orders in flight: the HTTP client's send
// time-out from now. What is still in flight then is cut short by the stop and stays ambiguous.
std::chrono::steady_clock::time_point InFlightDeadline();

// Waits until no order of this process is in flight, `giveUp()` turns true (checked on every wake
// of the thread registry and every 100 ms) or the deadline passes; true when none is left.
bool WaitForOrdersInFlight(const Journal& journal, const std::function<bool()>& giveUp,
                           std::chrono::steady_clock::time_point deadline = InFlightDeadline());

} // namespace regsniper
