/*
 * Turns what one look-up learnt into the words and fields a domain record shows. ApplyLookupFacts
 * drives it: StatusWord picks a single word by precedence, JoinedStates flattens the state list
 * and EstimateDropDate supplies the date, all reading the same LookupFacts. Nothing is remembered
 * between calls, so a field the answer does not overwrite still holds what an earlier look-up left
 * there.
 */
#include "core/lookup/LookupFacts.h"

#include "core/lookup/DropEstimate.h"
#include "core/text/Strings.h"

#include <algorithm>

namespace regsniper {

namespace {
// EPP writes the states in camel case, RDAP in words.
bool HasState(const LookupFacts& facts, std::string_view epp, std::string_view rdap) {
    return std::any_of(facts.States.begin(), facts.States.end(), [&](const std::string& state) {
        // Text may follow an EPP name, so "pendingDelete (note)" is cut at its first space before
        // that comparison; the RDAP form contains a space itself and must match whole.
        const std::string_view word = std::string_view(state).substr(0, state.find(' '));
        return EqualsNoCase(word, epp) || EqualsNoCase(state, rdap);
    });
}
} // namespace

std::string StatusWord(const LookupFacts& facts) {
    if (facts.RateLimited) {
        return kStatusLimited;
    }
    if (facts.Available) {
        return kStatusFree;
    }
    if (HasState(facts, "pendingDelete", "pending delete")) {
        return kStatusPendingDelete;
    }
    if (HasState(facts, "redemptionPeriod", "redemption period")) {
        return kStatusRedemption;
    }
    return facts.HasRegistration() ? kStatusRegistered : "";
}

std::string JoinedStates(const LookupFacts& facts) {
    std::string joined;
    for (const std::string& state : facts.States) {
        joined += joined.empty() ? state : ", " + state;
    }
    return joined;
}

void ApplyLookupFacts(const LookupFacts& facts, DomainInfo& record) {
    if (!facts.Answered) {
        return;
    }
    record.Status = StatusWord(facts);
    if (facts.RateLimited) {
        return;
    }
    if (facts.Available) {
        record.RegisteredDate.clear();
        record.ExpiryDate.clear();
        record.RegStatus.clear();
    }
    const std::pair<const std::string*, std::string*> facts3[] = {
        {&facts.Created, &record.RegisteredDate},
        {&facts.Expiry, &record.ExpiryDate},
        {&facts.Registrar, &record.RegStatus},
    };
    // An empty value leaves the field as it was. Since this runs after the clearing above, a free
    // name ends up with just the values its own answer carries.
    for (const auto& [value, field] : facts3) {
        if (!value->empty()) {
            *field = *value;
        }
    }
    record.DomainStatus = JoinedStates(facts);
    record.DropDate = EstimateDropDate(record.Domain, facts);
}

void ClearLookupFacts(DomainInfo& record) {
    record.Status.clear();
    record.RegisteredDate.clear();
    record.ExpiryDate.clear();
    record.RegStatus.clear();
    record.DomainStatus.clear();
    record.DropDate.clear();
}

} // namespace regsniper
