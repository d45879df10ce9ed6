#include "core/orders/Journal.h"

#include "core/interfaces/HttpClient.h"
#include "core/runtime/EventBus.h"
#include "core/runtime/ThreadRegistry.h"

#include <algorithm>

namespace regsniper {

void Journal::Set(std::shared_ptr<OrderStore> store) {
    std::lock_guard lock(mutex_);
    store_ = std::move(store);
}

void Journal::SetUnavailable(std::string reason) {
    std::lock_guard lock(mutex_);
    store_.reset();
    reason_ = std::move(reason);
}

std::shared_ptr<OrderStore> Journal::Store() const {
    std::lock_guard lock(mutex_);
    return store_;
}

std::string Journal::UnavailableReason() const {
    std::lock_guard lock(mutex_);
    return reason_;
}

void Journal::AllowAgainOnce(const std::string& domain) {
    std::lock_guard lock(mutex_);
    againOnce_.insert(domain);
}

bool Journal::TakeAgainOnce(const std::string& domain) {
    std::lock_guard lock(mutex_);
    return againOnce_.erase(domain) != 0;
}

bool Journal::NeedsLeave(const std::string& domain) const {
    const auto store = Store();
    DomainStanding standing;
    return store && store->Standing(domain, standing).Ok() && !standing.Success &&
           standing.NeedsAgain();
}

std::string NoJournalText(const std::string& reason) {
    return "订单记录无法写入，不会下单：" + reason;
}

bool OrdersInFlight(const Journal& journal) {
    const auto store = journal.Store();
    std::vector<OrderRow> open;
    if (!store || !store->List({.State = OrderState::Open}, open).Ok()) {
        return false; // nothing more can be learnt from it
    }
    const int64_t now = WallClockMs();
    return std::any_of(open.begin(), open.end(), [&](const OrderRow& row) {
        return row.Owner == store->Owner() && row.Order.PlannedMs <= now;
    });
}

std::chrono::steady_clock::time_point InFlightDeadline() {
    return std::chrono::steady_clock::now() + CurrentHttpTimeouts().SendQuiet;
}

bool WaitForOrdersInFlight(const Journal& journal, const std::function<bool()>& giveUp,
                           std::chrono::steady_clock::time_point deadline) {
    while (OrdersInFlight(journal)) {
        const auto now = std::chrono::steady_clock::now();
        // Once the program stops, the exchanges are cut short: nothing more to wait for.
        if (giveUp() || Threads().Stopping() || now >= deadline) {
            return false;
        }
        Threads().SleepUntil(std::min(now + std::chrono::milliseconds(100), deadline), giveUp);
    }
    return true;
}

} // namespace regsniper
