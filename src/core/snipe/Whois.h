// The WHOIS client: one query over TCP to the WHOIS server of a domain's suffix, one reply, and
// four facts cut out of it into a domain record (registrar, availability, expiry, creation).
#pragma once
#include "core/batch/DomainInfo.h"

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace regsniper {

struct WhoisConnection {
    int Port = 43;
    std::chrono::milliseconds Pause{1000};    // between sending and the one read
    std::chrono::milliseconds Timeout{20000}; // connect, send and receive, each
};

// Sends `query` to `server` (first IPv4 address) and returns what one read of at most 102399
// bytes gives, up to its first zero byte (empty when the server sent nothing in time), or one of
// the error words "INVALID_SOCKET", "SNDTIMEO_ERROR", "RCTIMEO_ERROR", "Connect_Error". Every
// wait but the name resolution ends at once when the program stops (the reply is then empty
// or "Connect_Error").
std::string WhoisExchange(const std::string& server, const std::string& query,
                          const WhoisConnection& how = {});

// The value between the first `start` marker and the next `end` marker, searched from one byte
// after the value's first byte; stored untrimmed in `out`. 0 when found, -1 (out untouched)
// otherwise.
int TextBetween(std::string_view text, std::string_view start, std::string_view end,
                std::string& out);

// "com.cn." + zone for "abc.com.cn": everything after the first dot (the whole name when there
// is none), a dot, the alias zone.
std::string WhoisServerName(std::string_view domain, std::string_view aliasZone);

// Cuts the four facts out of a reply into `record`; a fact the reply lacks keeps its old value.
void ReadWhoisReply(std::string_view reply, DomainInfo& record);

// One look-up for `record.Domain` against the server the settings name (whois_server, or the
// suffix under whois_alias_zone; whois_port). Blocks for at least the pause: call it off the
// window thread. Reads the domain and writes the four fields under the state's TasksLock.
void WhoisLookup(DomainInfo& record);

// Runs WhoisLookup on task 1's or task 2's record on a thread of its own, then calls `done`
// (on that thread; the page posts its refresh from there). False when the program is stopping.
bool StartWhoisLookup(int task, std::function<void()> done);

} // namespace regsniper
