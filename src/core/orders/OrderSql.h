// What the journal's two SQL backends share: the columns of a row and how a row is read back,
// which rows may have charged, the tail of a listing and the word of a recovered order.
#pragma once
#include "core/orders/OrderStore.h"

#include <string>

namespace regsniper {

// The columns of a row in the order ReadOrderRow reads them.
inline constexpr const char* kOrderRowColumns =
    "id, domain, interface, engine, run, attempt, price, planned_ms, owner, created_ms, "
    "finished_ms, state, http_status, detail, resolution, resolved_ms";

// The rows that may have charged (MayHaveCharged), for the standing and the sums.
inline constexpr const char* kChargedCondition =
    "((resolution = 'won') OR (resolution = '' AND state IN "
    "('open', 'success', 'queued', 'ambiguous')))";

// The detail of an order its dead process left open.
inline constexpr const char* kAbandonedDetail = "the process that sent it ended before its reply";

// A listing's end: unresolved rows only when the filter says so, newest first.
inline std::string ListingTail(const OrderFilter& filter) {
    return std::string(filter.UnresolvedOnly ? " AND resolution = ''" : "") +
           " ORDER BY created_ms DESC, id DESC";
}

// One row of kOrderRowColumns, through the backend's readers of a column as text and as a
// whole number.
template <class TextOf, class IntOf> OrderRow ReadOrderRow(TextOf text, IntOf number) {
    OrderRow row;
    row.Id = number(0);
    row.Order.Domain = text(1);
    row.Order.Interface = text(2);
    row.Order.Engine = EngineKindFromName(text(3)).value_or(EngineKind::Snipe);
    row.Order.Run = static_cast<uint64_t>(number(4));
    row.Order.Attempt = number(5);
    row.Order.Price = number(6);
    row.Order.PlannedMs = number(7);
    row.Owner = text(8);
    row.CreatedMs = number(9);
    row.FinishedMs = number(10);
    row.State = OrderStateFromName(text(11)).value_or(OrderState::Ambiguous);
    row.HttpStatus = static_cast<int>(number(12));
    row.Detail = text(13);
    row.Resolution = OrderResolutionFromName(text(14)).value_or(OrderResolution::None);
    row.ResolvedMs = number(15);
    return row;
}

} // namespace regsniper
