#include "core/orders/OrderResolver.h"

#include "core/app/AppState.h"
#include "core/lookup/DomainLookup.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace regsniper {

namespace {

std::string Lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Registries write the registrar with its legal form ("Dynadot Inc", "DYNADOT LLC"): the name
// an interface gives is looked for within it, without case.
bool NamesRegistrar(const std::string& registrar, const std::string& name) {
    return !name.empty() && Lowered(registrar).find(Lowered(name)) != std::string::npos;
}

bool Unclear(const OrderRow& row) {
    return row.Resolution == OrderResolution::None &&
           (row.State == OrderState::Ambiguous || row.State == OrderState::Queued);
}

std::string RegistrarNameOf(AppState& state, const std::string& interfaceName) {
    std::lock_guard lock(state.InterfacesLock);
    for (const ApiInfo& api : state.InterfaceList) {
        if (api.InterFaceName == interfaceName) {
            return api.Options.RegistrarName;
        }
    }
    return {};
}

} // namespace

std::optional<OrderResolution> ResolutionOf(const LookupFacts& facts,
                                            const std::vector<std::string>& ourRegistrars) {
    if (!facts.Answered || facts.RateLimited) {
        return std::nullopt;
    }
    if (facts.Available) {
        return OrderResolution::Retry;
    }
    if (facts.Registrar.empty()) {
        return std::nullopt;
    }
    const bool ours =
        std::any_of(ourRegistrars.begin(), ourRegistrars.end(),
                    [&](const std::string& name) { return NamesRegistrar(facts.Registrar, name); });
    if (ours) {
        return OrderResolution::Won;
    }
    // Another registrar holds it, unless we cannot say which registrar is ours.
    const bool known = std::any_of(ourRegistrars.begin(), ourRegistrars.end(),
                                   [](const std::string& name) { return !name.empty(); });
    return known ? std::optional(OrderResolution::Lost) : std::nullopt;
}

JournalResult ListUnclearOrders(OrderStore& store, std::vector<OrderRow>& rows) {
    const JournalResult read = store.List({.UnresolvedOnly = true}, rows);
    rows.erase(
        std::remove_if(rows.begin(), rows.end(), [](const auto& row) { return !Unclear(row); }),
        rows.end());
    return read;
}

std::vector<DomainResolved> ResolveUnclearOrders(AppState& state, OrderStore& store,
                                                 std::vector<std::string> domains) {
    std::vector<DomainResolved> resolved;
    std::vector<OrderRow> rows;
    if (const JournalResult read = ListUnclearOrders(store, rows); !read.Ok()) {
        return {{{}, std::nullopt, read.Error}};
    }
    if (domains.empty()) {
        std::set<std::string> seen;
        for (const OrderRow& row : rows) {
            if (seen.insert(Lowered(row.Order.Domain)).second) {
                domains.push_back(row.Order.Domain);
            }
        }
    }
    const LookupSource source = ConfiguredLookupSource(state);
    for (const std::string& domain : domains) {
        std::vector<std::string> ours;
        for (const OrderRow& row : rows) {
            if (Lowered(row.Order.Domain) == Lowered(domain)) {
                ours.push_back(RegistrarNameOf(state, row.Order.Interface));
            }
        }
        DomainResolved result{domain, std::nullopt, {}};
        if (ours.empty()) {
            result.Note = "no unclear order";
            resolved.push_back(std::move(result));
            continue;
        }
        const LookupResult lookup = LookupDomain(state, domain, source);
        const LookupFacts& facts = lookup.Facts;
        result.Resolution = ResolutionOf(facts, ours);
        result.Note = !facts.Answered           ? "no answer: " + facts.Error
                      : facts.RateLimited       ? std::string("the registry limits look-ups now")
                      : facts.Available         ? std::string("free")
                      : facts.Registrar.empty() ? std::string("registered, registrar not given")
                                                : "registered to " + facts.Registrar;
        if (result.Resolution) {
            int64_t changed = 0;
            if (const JournalResult written = store.Resolve(domain, *result.Resolution, changed);
                !written.Ok()) {
                result.Resolution.reset();
                result.Note = written.Error;
            }
        }
        resolved.push_back(std::move(result));
    }
    return resolved;
}

} // namespace regsniper
