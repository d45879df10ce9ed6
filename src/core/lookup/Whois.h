// The WHOIS client: one query over TCP to the WHOIS server of a domain's suffix, the whole reply,
// the facts read out of it (following one referral of a thin registry), and the snipe page's
// look-up of a task's domain.
#pragma once
#include "core/batch/DomainInfo.h"
#include "core/lookup/LookupFacts.h"

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace regsniper {

struct AppState;

struct WhoisConnection {
    int Port = 43;
    std::chrono::milliseconds Timeout{20000}; // connect, send, and the whole reply, each
};

// Sends `query` to `server` (first IPv4 address) and returns what it answers until it closes the
// connection, 102399 bytes have come or the time-out has passed since the query went out, up to
// the first zero byte (empty when nothing came), or one of the error words "INVALID_SOCKET",
// "SNDTIMEO_ERROR", "RCTIMEO_ERROR", "Connect_Error". Every wait but the name resolution ends
// at once when the program stops.
std::string WhoisExchange(const std::string& server, const std::string& query,
                          const WhoisConnection& how = {});

// "com.cn." + zone for "abc.com.cn": everything after the first dot (the whole name when there
// is none), a dot, the alias zone.
std::string WhoisServerName(std::string_view domain, std::string_view aliasZone);

// The server the settings of `state` name for `domain` (whois_server, or the suffix under
// whois_alias_zone).
std::string WhoisServerFor(const AppState& state, std::string_view domain);

// One WHOIS look-up of `domain` against WhoisServerFor (port whois_port). When the registry's
// answer lacks the creation date, expiry date or registrar and names the registrar's WHOIS
// server, that server is asked once more (same port and limits) and fills what is missing.
// The port and the time-out come from `state` too.
LookupFacts QueryWhois(const AppState& state, const std::string& domain);

// The snipe page's look-up for `record.Domain` through the configured source (lookup_source).
// Blocks for up to the time-outs: call it off the window thread. Reads the domain and, when it
// is still the same domain, writes the facts under the TasksLock of `state`, which owns `record`.
void WhoisLookup(AppState& state, DomainInfo& record);

// Runs WhoisLookup on task 1's or task 2's record on a thread of its own, then calls `done`
// (on that thread; the page posts its refresh from there). False when the program is stopping.
bool StartWhoisLookup(AppState& state, int task, std::function<void()> done);

} // namespace regsniper
