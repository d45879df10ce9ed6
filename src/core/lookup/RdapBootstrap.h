// The IANA RDAP bootstrap file for domain names (RFC 9224): which RDAP service serves which
// top-level domain. A copy ships inside the program; the user may replace it with a newer one
// (setting rdap_bootstrap_file, written by `regsniper-cli rdap-bootstrap update`).
#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace regsniper {

struct AppState;

struct RdapBootstrap {
    std::string Publication;                               // as the file states it
    std::map<std::string, std::string, std::less<>> Bases; // lower-case label(s) -> base URL

    // The base URL (ending in "/") of the longest entry that ends `domain`, label-wise; empty
    // when the file knows none.
    std::string BaseFor(std::string_view domain) const;
};

// Reads a bootstrap file's text. Each service is [[entries...], [urls...]]; an HTTPS URL is
// preferred to a plain one and given a closing "/". Nothing when the text is not such a file.
std::optional<RdapBootstrap> ParseRdapBootstrap(std::string_view text);

// The copy built into the program, and its publication date.
std::string_view ShippedRdapBootstrap();

// The bootstrap in force for `state`: the file that its rdap_bootstrap_file names (relative to
// its working directory) when it exists and reads as a bootstrap file, else the shipped copy.
// Read once per call: a look-up is rare enough.
RdapBootstrap CurrentRdapBootstrap(const AppState& state);

} // namespace regsniper
