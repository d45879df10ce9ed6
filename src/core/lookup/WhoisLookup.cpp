#include "core/app/AppState.h"
#include "core/lookup/DomainLookup.h"
#include "core/lookup/Whois.h"
#include "core/lookup/WhoisReply.h"
#include "core/runtime/ThreadRegistry.h"

namespace regsniper {

namespace {
constexpr int kDefaultPort = 43;

WhoisConnection ConfiguredConnection(const AppState& state) {
    WhoisConnection how;
    const int32_t port = state.Settings.GetNumber("whois_port");
    how.Port = port > 0 && port <= 65535 ? port : kDefaultPort;
    how.Timeout = state.Snipe.WhoisTimeout;
    return how;
}

// The error words WhoisExchange gives instead of a reply.
bool IsErrorWord(const std::string& reply) {
    return reply == "INVALID_SOCKET" || reply == "SNDTIMEO_ERROR" || reply == "RCTIMEO_ERROR" ||
           reply == "Connect_Error";
}

// The facts of one exchange about `domain`; an error word or silence is no answer, with its
// reason.
LookupFacts AskWhois(const std::string& server, const std::string& domain,
                     const WhoisConnection& how, std::string& reply) {
    reply = WhoisExchange(server, domain + "\r\n", how);
    if (IsErrorWord(reply)) {
        LookupFacts facts;
        facts.Error = reply == "Connect_Error"
                          ? "cannot connect to " + server + ":" + std::to_string(how.Port)
                          : "no socket for WHOIS (" + reply + ")";
        return facts;
    }
    LookupFacts facts = ReadWhoisFacts(reply, domain);
    if (!facts.Answered) {
        facts.Error = "no reply from " + server;
    }
    return facts;
}

// The registrar's facts fill only what the registry left out.
void FillMissing(LookupFacts& facts, const LookupFacts& registrar) {
    for (auto member : {&LookupFacts::Created, &LookupFacts::Expiry, &LookupFacts::Registrar,
                        &LookupFacts::LastChanged}) {
        if ((facts.*member).empty()) {
            facts.*member = registrar.*member;
        }
    }
    if (facts.States.empty()) {
        facts.States = registrar.States;
    }
}
} // namespace

std::string WhoisServerName(std::string_view domain, std::string_view aliasZone) {
    const size_t dot = domain.find('.');
    const std::string_view suffix = dot == std::string_view::npos ? domain : domain.substr(dot + 1);
    return std::string(suffix) + "." + std::string(aliasZone);
}

std::string WhoisServerFor(const AppState& state, std::string_view domain) {
    const SettingsTable& settings = state.Settings;
    std::string server = settings.Get("whois_server");
    return server.empty() ? WhoisServerName(domain, settings.Get("whois_alias_zone")) : server;
}

LookupFacts QueryWhois(const AppState& state, const std::string& domain) {
    const WhoisConnection how = ConfiguredConnection(state);
    const std::string server = WhoisServerFor(state, domain);
    std::string reply;
    LookupFacts facts = AskWhois(server, domain, how, reply);
    if (!facts.Answered) {
        return facts;
    }
    const bool complete =
        !facts.Created.empty() && !facts.Expiry.empty() && !facts.Registrar.empty();
    if (!complete && !facts.Available && !facts.RateLimited) {
        const std::string referral = WhoisReferral(reply);
        if (!referral.empty()) {
            std::string referred;
            const LookupFacts registrar = AskWhois(referral, domain, how, referred);
            if (registrar.Answered && !registrar.RateLimited && !registrar.Available) {
                FillMissing(facts, registrar);
            }
        }
    }
    return facts;
}

void WhoisLookup(AppState& state, DomainInfo& record) {
    std::string domain;
    {
        std::lock_guard lock(state.TasksLock);
        domain = record.Domain;
    }
    const LookupResult result = LookupDomain(state, domain, ConfiguredLookupSource(state));
    std::lock_guard lock(state.TasksLock);
    // The user may have submitted another domain while this one was being looked up: its facts
    // must not land under the new name.
    if (record.Domain == domain) {
        ApplyLookupFacts(result.Facts, record);
    }
}

bool StartWhoisLookup(AppState& state, int task, std::function<void()> done) {
    return Threads().Start([&state, task, done = std::move(done)] {
        WhoisLookup(state, state.Task(task).Domain);
        if (done) {
            done();
        }
    });
}

} // namespace regsniper
