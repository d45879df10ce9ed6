// The watcher's look-ups: the program's own RDAP/WHOIS look-up of a name, sent when the slot of
// its server has come (one rate limiter per look-up server, shared by every target), and read
// into what the watcher acts on.
#pragma once
#include "core/interfaces/RateLimiter.h"
#include "core/lookup/DomainLookup.h"
#include "core/watch/WatchSnapshot.h"

#include <functional>
#include <optional>
#include <string>

namespace regsniper {

struct AppState;

struct WatchLookupResult {
    LookupOutcome Outcome = LookupOutcome::NoAnswer;
    bool Dropping = false; // in redemption or pending delete: on its way out
    std::string DropDay;   // the drop-date estimate, "YYYY-MM-DD"; empty when none
};

WatchLookupResult ReadWatchLookup(const std::string& domain, const LookupFacts& facts);

class WatchLookups {
public:
    // The bootstrap in force is read once, here; the limit per server is lookup_rate_per_server.
    explicit WatchLookups(AppState& state);

    // Waits for the slot of the name's server, then looks it up; nothing when `stopped` turned
    // true (or the program stops) during the wait.
    std::optional<WatchLookupResult> Look(const std::string& domain,
                                          const std::function<bool()>& stopped);

private:
    AppState& state_;
    const RdapBootstrap bootstrap_;
    const LookupSource source_;
    const RateLimits limits_;
    RateLimiter limiter_;
};

} // namespace regsniper
