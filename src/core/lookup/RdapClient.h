// The RDAP client (RFC 9082 queries, RFC 9083 replies): one HTTPS GET of {base}domain/{name}
// and the facts read from its JSON.
#pragma once
#include "core/lookup/LookupFacts.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace regsniper {

// Replies beyond this size are not read: no registry's domain object comes near it.
inline constexpr size_t kRdapMaxBytes = size_t{4} << 20;

// The facts of a domain object: events "registration", "expiration" and "last changed", the
// status list, and the name ("fn" of the vCard) of the entity with the role "registrar".
// Not answered (with an error) when the text is not a JSON object.
LookupFacts ReadRdapDomain(std::string_view json);

// Asks `base` (ending in "/") about `domain`. 404 means the name is not registered, 429 that the
// server refuses for now; any other status but 200, a transfer failure, an oversized or
// malformed reply give no answer, with the reason in Error.
LookupFacts QueryRdap(const std::string& base, const std::string& domain);

} // namespace regsniper
