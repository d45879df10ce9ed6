#include "core/orders/Journal.h"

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

std::string NoJournalText(const std::string& reason) {
    return "订单记录无法写入，不会下单：" + reason;
}

} // namespace regsniper
