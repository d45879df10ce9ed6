// Reading a WHOIS reply as today's registries write it: the facts by the label tables of
// WhoisLabels, the not-found and rate-limit phrases, and the referral of a thin registry.
#pragma once
#include "core/lookup/LookupFacts.h"

#include <string>
#include <string_view>

namespace regsniper {

// The facts of a reply. A fact's value comes from the first line, top to bottom, that begins
// (after blanks, letters in any case) with one of its labels: the rest of that line trimmed of
// blanks and CR, or, where the label stands alone on its line as a heading, the next line that
// is not itself labelled (a "Name:"/"Organization:" line there gives its value). A registrar
// given as a handle takes the name on the line below it. Every line that begins with a status
// label adds a status entry. When the reply lists several records ("Domain Name:" or "Server
// Name:" lines) and one of them is `domain`, only that record is read. The reply ends at its
// first zero byte.
LookupFacts ReadWhoisFacts(std::string_view reply, std::string_view domain = {});

// The registrar's WHOIS server a thin registry names ("Registrar WHOIS Server:"), without a
// scheme or path; empty when there is none.
std::string WhoisReferral(std::string_view reply);

} // namespace regsniper
