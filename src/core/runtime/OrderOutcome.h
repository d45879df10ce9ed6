// The words of the order journal: where an order stands (its outcome once the exchange is over)
// and what a later look-up or the user decided about an order whose outcome was unclear. The
// journal, the history, the events and the CLI all use these words.
#pragma once
#include <optional>
#include <string_view>

namespace regsniper {

// The order of the values carries their words (OrderOutcome.cpp): a new value goes with its word.
enum class OrderState {
    Open,      // written before the send; no outcome yet (or its process died)
    Success,   // a complete reply said the domain is ours
    Failure,   // the reply said the order failed
    Unknown,   // a complete reply that matched neither marker
    Queued,    // the registrar took the order but has not decided yet
    NotSent,   // nothing can have reached the registrar (stopped, rate-limited, refused before)
    Ambiguous, // the request may have been received but no complete reply was read
};

enum class OrderResolution {
    None,  // not resolved
    Won,   // registered to us: as a success
    Lost,  // registered to someone else
    Retry, // still free: may be ordered again
};

// "open", "success", "failure", "unknown", "queued", "not_sent", "ambiguous".
const char* OrderStateName(OrderState state);
// "", "won", "lost", "retry".
const char* OrderResolutionName(OrderResolution resolution);

// The value of a word; empty for a word that is none of them.
std::optional<OrderState> OrderStateFromName(std::string_view name);
std::optional<OrderResolution> OrderResolutionFromName(std::string_view name);

// An order that may have cost money: a success, a queued or an ambiguous order, or one still in
// flight, unless it was resolved as lost or free again.
bool MayHaveCharged(OrderState state, OrderResolution resolution);

} // namespace regsniper
