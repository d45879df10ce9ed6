/*
 * Keeps the ids of rows written ahead in one set: WriteRows adds them after the batch write, Take
 * removes the one being launched, and the destructor marks those left over as not sent. A launched
 * row must therefore be taken before the object goes.
 */
#include "core/orders/PreparedOrders.h"

namespace regsniper {

PreparedOrders::PreparedOrders(const Journal& journal, EngineKind engine, BudgetLimits limits)
    : store_(journal.Store()), orders_(std::make_shared<RunOrders>(journal, engine, limits)) {}

PreparedOrders::~PreparedOrders() {
    if (!store_) {
        return;
    }
    for (const int64_t row : untaken_) {
        store_->SetOutcome(
            row, {.State = OrderState::NotSent, .Detail = "prepared for the moment, never sent"});
    }
}

bool PreparedOrders::Admit(const std::string& domain, bool again) {
    // An admission carries no text, so an empty refusal means yes, and a later success clears an
    // earlier reason.
    refusal_ = orders_->Admit(domain, again).Text;
    return refusal_.empty();
}

std::vector<int64_t> PreparedOrders::WriteRows(const std::vector<OrderDraft>& orders) {
    std::vector<int64_t> rows;
    if (!store_ || !store_->WriteOpenBatch(orders, rows).Ok()) {
        return {};
    }
    std::lock_guard lock(mutex_);
    untaken_.insert(rows.begin(), rows.end());
    return rows;
}

void PreparedOrders::Take(int64_t row) {
    std::lock_guard lock(mutex_);
    untaken_.erase(row);
}

} // namespace regsniper
