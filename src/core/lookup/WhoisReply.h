// Reading a WHOIS reply as today's registries write it: the label tables of the facts, the
// not-found and rate-limit phrases, and the referral of a thin registry.
#pragma once
#include "core/lookup/LookupFacts.h"

#include <string>
#include <string_view>

namespace regsniper {

// The facts of a reply. A fact's value comes from the first line, top to bottom, that begins
// (after blanks) with one of its labels: the rest of that line trimmed of blanks and CR; a label
// with nothing after it on its line gives nothing. Every line that begins with a status label
// adds a status entry. The reply ends at its first zero byte.
LookupFacts ReadWhoisFacts(std::string_view reply);

// The registrar's WHOIS server a thin registry names ("Registrar WHOIS Server:"), without a
// scheme or path; empty when there is none.
std::string WhoisReferral(std::string_view reply);

} // namespace regsniper
