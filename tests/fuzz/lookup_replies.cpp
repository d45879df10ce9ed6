// libFuzzer target for the readers of what registries send: the RDAP bootstrap file, an RDAP
// domain object, a WHOIS reply in every registry layout the label tables know (with its referral
// and the record of a name asked for) and the registry date formats. None may crash, hang or
// read out of bounds, whatever the bytes.
//
//   scripts/fuzz.sh runs it on tests/fuzz/corpus/lookup_replies
#include "core/lookup/RdapBootstrap.h"
#include "core/lookup/RdapClient.h"
#include "core/lookup/RegistryDate.h"
#include "core/lookup/WhoisReply.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto bootstrap = regsniper::ParseRdapBootstrap(text)) {
        (void)bootstrap->BaseFor("example.com.cn");
        (void)bootstrap->BaseFor(text.substr(0, 64));
    }
    const regsniper::LookupFacts rdap = regsniper::ReadRdapDomain(text);
    (void)regsniper::StatusWord(rdap);
    const regsniper::LookupFacts whois = regsniper::ReadWhoisFacts(text);
    (void)regsniper::JoinedStates(whois);
    // A reply listing several records, read for the name asked for.
    (void)regsniper::ReadWhoisFacts(text, "google.com");
    (void)regsniper::ReadWhoisFacts(text, text.substr(0, text.find('\n')));
    (void)regsniper::WhoisReferral(text);
    (void)regsniper::NormalisedDate(text);
    (void)regsniper::NormalisedDate(whois.Expiry);
    return 0;
}
