// What becomes of an order whose outcome was unclear (ambiguous or queued) once the domain is
// looked up: registered to the registrar the order went to → won; to another → lost; still
// free → retry (it may be ordered again); no answer, or nothing to tell them apart → it stays.
#pragma once
#include "core/lookup/LookupFacts.h"
#include "core/orders/OrderStore.h"

#include <optional>
#include <string>
#include <vector>

namespace regsniper {

struct AppState;

// `ourRegistrars`: the RegistrarName of each interface the unclear orders went through.
// Empty when the answer does not decide.
std::optional<OrderResolution> ResolutionOf(const LookupFacts& facts,
                                            const std::vector<std::string>& ourRegistrars);

struct DomainResolved {
    std::string Domain;
    std::optional<OrderResolution> Resolution; // empty: the orders stay unresolved
    std::string Note;                          // what the look-up said, or why nothing changed
};

// The orders whose outcome is unclear (ambiguous or queued) and that have no resolution yet,
// newest first.
JournalResult ListUnclearOrders(OrderStore& store, std::vector<OrderRow>& rows);

// Looks up each of `domains` (every domain with an unclear order when empty) with the program's
// own look-up and resolves its unclear orders.
std::vector<DomainResolved> ResolveUnclearOrders(AppState& state, OrderStore& store,
                                                 std::vector<std::string> domains);

} // namespace regsniper
