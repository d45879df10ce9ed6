/*
 * Asks an RDAP server about one domain and reduces the reply to LookupFacts. QueryRdap sends the
 * request and sorts the outcome by size and HTTP status; a 200 body goes on to ReadRdapDomain,
 * which picks out events, states and the registrar. Members that are absent or of the wrong type
 * are skipped, so a partial reply still yields the facts it has. Answered tells a usable reply
 * from a failure, whose reason is in Error.
 */
#include "core/lookup/RdapClient.h"

#include "core/interfaces/HttpClient.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace regsniper {

namespace {
using Json = nlohmann::json;

std::string StringAt(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The "fn" value of a jCard (RFC 7095): ["vcard", [["fn", {}, "text", "Name"], ...]].
std::string FormattedName(const Json& entity) {
    const auto card = entity.find("vcardArray");
    if (card == entity.end() || !card->is_array() || card->size() < 2 || !(*card)[1].is_array()) {
        return {};
    }
    for (const Json& property : (*card)[1]) {
        // A jCard property is name, parameters, type, value, so four elements must exist before
        // index 3 is read.
        if (property.is_array() && property.size() >= 4 && property[0] == "fn" &&
            property[3].is_string()) {
            return property[3].get<std::string>();
        }
    }
    return {};
}

bool HasRole(const Json& entity, std::string_view role) {
    const auto roles = entity.find("roles");
    return roles != entity.end() && roles->is_array() &&
           std::any_of(roles->begin(), roles->end(), [&](const Json& r) {
               return r.is_string() && r.get<std::string>() == role;
           });
}
} // namespace

LookupFacts ReadRdapDomain(std::string_view json) {
    LookupFacts facts;
    const Json root = Json::parse(json, nullptr, false);
    if (!root.is_object()) {
        facts.Error = "malformed RDAP reply";
        return facts;
    }
    // Any JSON object counts as an answer, even one with none of the members below; StatusWord
    // then gives an empty word.
    facts.Answered = true;
    if (const auto events = root.find("events"); events != root.end() && events->is_array()) {
        for (const Json& event : *events) {
            if (!event.is_object()) {
                continue;
            }
            const std::string action = StringAt(event, "eventAction");
            std::string* fact = action == "registration"   ? &facts.Created
                                : action == "expiration"   ? &facts.Expiry
                                : action == "last changed" ? &facts.LastChanged
                                                           : nullptr;
            // The first non-empty date of each action wins. An event without a string date leaves
            // the fact empty, so a later one with the same action can still fill it.
            if (fact != nullptr && fact->empty()) {
                *fact = StringAt(event, "eventDate");
            }
        }
    }
    if (const auto status = root.find("status"); status != root.end() && status->is_array()) {
        for (const Json& state : *status) {
            if (state.is_string()) {
                facts.States.push_back(state.get<std::string>());
            }
        }
    }
    if (const auto entities = root.find("entities");
        entities != root.end() && entities->is_array()) {
        for (const Json& entity : *entities) {
            if (entity.is_object() && HasRole(entity, "registrar")) {
                facts.Registrar = FormattedName(entity);
                // The search ends at the first registrar entity even if it has no name, leaving
                // Registrar empty.
                break;
            }
        }
    }
    return facts;
}

LookupFacts QueryRdap(const std::string& base, const std::string& domain) {
    const HttpGetResult reply =
        HttpGet(base + "domain/" + domain, "Accept: application/rdap+json\r\n", kRdapMaxBytes);
    LookupFacts facts;
    // Tested before the status, so an oversized 404 is no answer either. A body of exactly the
    // limit, 4194304 bytes, is refused too.
    if (reply.Body.size() >= kRdapMaxBytes) {
        facts.Error = "RDAP reply too large";
        return facts;
    }
    if (reply.Status == 200) {
        return ReadRdapDomain(reply.Body);
    }
    if (reply.Status == 404 || reply.Status == 429) {
        facts.Answered = true;
        facts.Available = reply.Status == 404;
        facts.RateLimited = reply.Status == 429;
        return facts;
    }
    // A negative status marks a failed transfer, which brings its own message; a 503 becomes "HTTP
    // 503".
    facts.Error = reply.Status < 0 ? reply.Error : "HTTP " + std::to_string(reply.Status);
    return facts;
}

} // namespace regsniper
