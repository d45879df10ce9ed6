// regsniper-cli whois DOMAIN [--source auto|rdap|whois] [--json]: one look-up on a fresh task
// record, printing the facts it fills as stored, then the normalised dates, the drop-date
// estimate and the source asked.
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "cli/SourceOption.h"
#include "core/lookup/DomainLookup.h"
#include "core/lookup/DropEstimate.h"
#include "core/lookup/RegistryDate.h"
#include "core/runtime/LocalTime.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <utility>

namespace regsniper::cli {

namespace {

int RunWhois(const GlobalOptions& options, CliArgs& args) {
    const bool json = args.TakeFlag("--json");
    const auto source = TakeSourceOption(args);
    const std::string domain = args.TakeOperand("whois needs a domain");
    if (domain.find_first_not_of(" \t") == std::string::npos) {
        throw UsageError("whois needs a domain");
    }
    args.ExpectEmpty();
    CliSession session(options);
    DomainInfo record;
    record.Domain = domain;
    const LookupResult result = LookupDomain(
        session.State(), record.Domain, source.value_or(ConfiguredLookupSource(session.State())));
    ApplyLookupFacts(result.Facts, record);
    if (!result.Facts.Answered) {
        std::fprintf(stderr, "%s\n", result.Facts.Error.c_str());
    }
    const std::string expiryDay = NormalisedDate(record.ExpiryDate);
    const std::string createdDay = NormalisedDate(record.RegisteredDate);
    const bool dropPassed = DropDatePassed(record.DropDate, CurrentLocalTime());
    const std::pair<const char*, const std::string*> facts[] = {
        {"RegStatus", &record.RegStatus},
        {"Status", &record.Status},
        {"ExpiryDate", &record.ExpiryDate},
        {"RegisteredDate", &record.RegisteredDate},
        {"DomainStatus", &record.DomainStatus},
        {"ExpiryDay", &expiryDay},
        {"RegisteredDay", &createdDay},
        {"DropDate", &record.DropDate},
        {"Source", &result.Source},
    };
    if (json) {
        nlohmann::ordered_json out;
        for (const auto& [name, value] : facts) {
            out[name] = *value;
        }
        out["DropDatePassed"] = dropPassed;
        std::printf("%s\n",
                    out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
        return 0;
    }
    for (const auto& [name, value] : facts) {
        const bool passedDrop = value == &record.DropDate && dropPassed;
        std::printf("%s:%s%s\n", name, value->c_str(), passedDrop ? "（已过）" : "");
    }
    return 0;
}

const RegisterCommand registration({
    "whois",
    "one look-up as the snipe page's 刷新 makes it, printing the facts it fills",
    {
        Operand("DOMAIN", "the domain to look up"),
        SourceOption(),
        Flag("--json", "print one JSON object"),
    },
    RunWhois,
});

} // namespace

} // namespace regsniper::cli
