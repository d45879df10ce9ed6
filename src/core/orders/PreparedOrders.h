// The journal's side of a start prepared ahead of its moment: the run's admission (the standing
// and the claim) is had while preparing, and the rows of the prepared attempts are written then,
// so the moment's path writes nothing before its sends. A prepared row that is never sent gets
// `not_sent` when the preparation is dropped.
#pragma once
#include "core/orders/RunOrders.h"

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace regsniper {

class PreparedOrders {
public:
    // The orders of a run of `engine` within `limits`.
    PreparedOrders(const Journal& journal, EngineKind engine, BudgetLimits limits);
    ~PreparedOrders();
    PreparedOrders(const PreparedOrders&) = delete;
    PreparedOrders& operator=(const PreparedOrders&) = delete;

    // Admits the domain for the run to come; false with Refusal() saying why.
    bool Admit(const std::string& domain, bool again);
    // Writes the open rows of `orders` in one go; their ids in order, or none at all (then each
    // attempt writes its own row at the moment).
    std::vector<int64_t> WriteRows(const std::vector<OrderDraft>& orders);
    // The attempt of `row` is launched: the row is its own now.
    void Take(int64_t row);

    const std::shared_ptr<RunOrders>& Orders() const { return orders_; }
    const std::string& Refusal() const { return refusal_; }

private:
    std::shared_ptr<OrderStore> store_;
    std::shared_ptr<RunOrders> orders_;
    std::string refusal_;
    std::mutex mutex_;
    std::set<int64_t> untaken_;
};

} // namespace regsniper
