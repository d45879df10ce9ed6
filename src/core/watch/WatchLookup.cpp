/*
 * Waits for a look-up server's slot, asks about a name and reduces the answer to what the watcher
 * acts on. Look chooses the route, reserves a slot in the shared limiter, sleeps until it comes
 * and passes the facts to ReadWatchLookup.
 */
#include "core/watch/WatchLookup.h"

#include "core/app/AppState.h"
#include "core/lookup/DropEstimate.h"
#include "core/runtime/ThreadRegistry.h"

#include <algorithm>

namespace regsniper {

WatchLookupResult ReadWatchLookup(const std::string& domain, const LookupFacts& facts) {
    WatchLookupResult result;
    if (!facts.Answered) {
        return result;
    }
    // Tested before Available, so a rate-limited answer is not taken for a free name.
    if (facts.RateLimited) {
        result.Outcome = LookupOutcome::RateLimited;
        return result;
    }
    if (facts.Available) {
        result.Outcome = LookupOutcome::Free;
        return result;
    }
    result.Outcome = LookupOutcome::Registered;
    const std::string word = StatusWord(facts);
    result.Dropping = word == kStatusPendingDelete || word == kStatusRedemption;
    result.DropDay = EstimateDropDate(domain, facts);
    return result;
}

// A negative rate setting is taken as 0.
WatchLookups::WatchLookups(AppState& state)
    : state_(state), bootstrap_(CurrentRdapBootstrap(state)),
      source_(ConfiguredLookupSource(state)), limits_{std::max(0, state.Settings.GetNumber(
                                                                      "lookup_rate_per_server")),
                                                      0} {}

std::optional<WatchLookupResult> WatchLookups::Look(const std::string& domain,
                                                    const std::function<bool()>& stopped) {
    const LookupRoute route = RouteFor(state_, domain, source_, bootstrap_);
    const auto wait = limiter_.Reserve(route.Server, limits_);
    // With no wait the stop test is not asked. A sleep cut short gives nothing, which differs from
    // a look-up that ran and got no answer.
    if (wait.count() > 0 && !Threads().SleepFor(wait, stopped)) {
        return std::nullopt;
    }
    return ReadWatchLookup(domain, LookupDomain(state_, domain, route).Facts);
}

} // namespace regsniper
