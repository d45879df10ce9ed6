// regsniper-cli whois DOMAIN [--json]: one WHOIS look-up on a fresh task record, printing the
// four facts it fills, untrimmed as stored.
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "core/snipe/Whois.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <utility>

namespace regsniper::cli {

namespace {

int RunWhois(const GlobalOptions& options, CliArgs& args) {
    const bool json = args.TakeFlag("--json");
    const auto domain = args.TakePositional();
    args.ExpectEmpty();
    if (!domain) {
        throw UsageError("whois needs a domain");
    }
    CliSession session(options);
    DomainInfo record;
    record.Domain = *domain;
    WhoisLookup(record);
    const std::pair<const char*, const std::string*> facts[] = {
        {"RegStatus", &record.RegStatus},
        {"Status", &record.Status},
        {"ExpiryDate", &record.ExpiryDate},
        {"RegisteredDate", &record.RegisteredDate},
    };
    if (json) {
        nlohmann::ordered_json out;
        for (const auto& [name, value] : facts) {
            out[name] = *value;
        }
        std::printf("%s\n",
                    out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
        return 0;
    }
    for (const auto& [name, value] : facts) {
        std::printf("%s:%s\n", name, value->c_str());
    }
    return 0;
}

const RegisterCommand registration({
    "whois",
    "one WHOIS look-up as the snipe page's 刷新 makes it, printing the facts it fills",
    {
        Operand("DOMAIN", "the domain to look up"),
        Flag("--json", "print one JSON object"),
    },
    RunWhois,
});

} // namespace

} // namespace regsniper::cli
