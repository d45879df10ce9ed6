#include "core/lookup/DomainLookup.h"

#include "core/app/AppState.h"
#include "core/lookup/RdapClient.h"
#include "core/lookup/Whois.h"
#include "core/text/DomainName.h"

namespace regsniper {

namespace {
// "https://rdap.example:8443/rdap/" -> "rdap.example:8443".
std::string HostOf(std::string_view url) {
    if (const size_t scheme = url.find("://"); scheme != std::string_view::npos) {
        url.remove_prefix(scheme + 3);
    }
    return std::string(url.substr(0, url.find('/')));
}
} // namespace

std::optional<LookupSource> ParseLookupSource(std::string_view word) {
    if (word == "auto") {
        return LookupSource::Auto;
    }
    if (word == "rdap") {
        return LookupSource::Rdap;
    }
    if (word == "whois") {
        return LookupSource::Whois;
    }
    return std::nullopt;
}

LookupSource ConfiguredLookupSource(const AppState& state) {
    return ParseLookupSource(state.Settings.Get("lookup_source")).value_or(LookupSource::Auto);
}

LookupRoute RouteFor(const AppState& state, std::string_view name, LookupSource source,
                     const RdapBootstrap& bootstrap) {
    // An internationalised suffix is known to the bootstrap and the WHOIS aliases by its ASCII
    // form.
    const std::string domain = LookupFormOf(name).value_or(std::string(name));
    LookupRoute route;
    if (source != LookupSource::Whois) {
        route.Base = bootstrap.BaseFor(domain);
    }
    route.Rdap = source == LookupSource::Rdap || !route.Base.empty();
    route.Server = route.Rdap ? HostOf(route.Base) : WhoisServerFor(state, domain);
    return route;
}

LookupResult LookupDomain(const AppState& state, const std::string& name,
                          const LookupRoute& route) {
    LookupResult result;
    result.Source = route.Rdap ? "rdap" : "whois";
    const auto ascii = LookupFormOf(name);
    const std::string& domain = ascii ? *ascii : name;
    if (!ascii) {
        result.Facts.Error = "not a valid internationalised domain name: " + name;
    } else if (!route.Rdap) {
        result.Facts = QueryWhois(state, domain);
    } else if (route.Base.empty()) {
        result.Facts.Error = "no RDAP service is known for " + domain;
    } else {
        result.Facts = QueryRdap(route.Base, domain);
    }
    return result;
}

LookupResult LookupDomain(const AppState& state, const std::string& domain, LookupSource source) {
    return LookupDomain(state, domain,
                        RouteFor(state, domain, source, CurrentRdapBootstrap(state)));
}

} // namespace regsniper
