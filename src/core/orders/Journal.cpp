#include "core/orders/Journal.h"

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

namespace {

bool OrdersInFlight(OrderStore& store) {
    std::vector<OrderRow> open;
    if (!store.List({.State = OrderState::Open}, open).Ok()) {
        return false; // nothing more can be learnt from it
    }
    const int64_t now = WallClockMs();
    return std::any_of(open.begin(), open.end(), [&](const OrderRow& row) {
        return row.Owner == store.Owner() && row.Order.PlannedMs <= now;
    });
}

} // namespace

bool WaitForOrdersInFlight(const Journal& journal, const std::function<bool()>& giveUp) {
    const auto store = journal.Store();
    if (!store) {
        return true;
    }
    while (OrdersInFlight(*store)) {
        if (giveUp()) {
            return false;
        }
        Threads().SleepFor(std::chrono::milliseconds(100), giveUp);
    }
    return true;
}

} // namespace regsniper
