// One look-up of a domain through the source the user chose: RDAP where the bootstrap knows the
// top-level domain (or always, or never), else WHOIS.
#pragma once
#include "core/lookup/LookupFacts.h"
#include "core/lookup/RdapBootstrap.h"

#include <optional>
#include <string>
#include <string_view>

namespace regsniper {

struct AppState;

enum class LookupSource { Auto, Rdap, Whois };

// "auto", "rdap" or "whois"; nothing for another word.
std::optional<LookupSource> ParseLookupSource(std::string_view word);
// The lookup_source setting of `state`; "auto" when it holds another word.
LookupSource ConfiguredLookupSource(const AppState& state);

// Where one domain is asked: over RDAP at Base, or over WHOIS; Server names the machine asked
// (the RDAP host or the WHOIS server), which is what a rate limit counts per.
struct LookupRoute {
    bool Rdap = false;
    std::string Base;
    std::string Server;
};
// The WHOIS server comes from the settings of `state`.
LookupRoute RouteFor(const AppState& state, std::string_view domain, LookupSource source,
                     const RdapBootstrap& bootstrap);

struct LookupResult {
    LookupFacts Facts;
    std::string Source; // "rdap" or "whois"
};
// A WHOIS look-up takes its port and time-out from `state`.
LookupResult LookupDomain(const AppState& state, const std::string& domain,
                          const LookupRoute& route);
// Routes with the bootstrap in force for `state`.
LookupResult LookupDomain(const AppState& state, const std::string& domain, LookupSource source);

} // namespace regsniper
