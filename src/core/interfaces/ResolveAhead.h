// Looking up a registrar's host before a scheduled moment, so that no name look-up happens at
// the moment: the address is handed to libcurl as a CURLOPT_RESOLVE entry.
#pragma once
#include <string>

namespace regsniper {

struct ResolvedHost {
    std::string Entry; // "host:port:address" for CURLOPT_RESOLVE; empty on failure
    std::string Error;
};

// Looks up the host of `url` (http or https; without a port the scheme's default) and gives the
// first address the system resolver prefers. An address literal needs no look-up and is given
// back as it is.
ResolvedHost ResolveAhead(const std::string& url);

} // namespace regsniper
