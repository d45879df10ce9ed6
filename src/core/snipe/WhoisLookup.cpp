#include "core/app/CMainApp.h"
#include "core/runtime/ThreadRegistry.h"
#include "core/snipe/Whois.h"
#include "core/text/Strings.h"

#include <array>

namespace regsniper {

namespace {
constexpr std::array<std::string_view, 4> kAvailablePhrases{"No match for", "No Match", "No whois",
                                                            "no match"};
constexpr int kDefaultPort = 43;
} // namespace

int TextBetween(std::string_view text, std::string_view start, std::string_view end,
                std::string& out) {
    if (text.empty() || start.empty() || end.empty()) {
        return -1;
    }
    const size_t s = text.find(start);
    if (s == std::string_view::npos) {
        return -1;
    }
    const size_t v = s + start.size();
    // The end marker is looked for one byte after the value's first byte, so a marker that ends
    // its line takes the line feed and the whole next line as its value.
    if (v + 1 > text.size()) {
        return -1;
    }
    const size_t e = text.find(end, v + 1);
    if (e == std::string_view::npos) {
        return -1;
    }
    out.assign(text.substr(v, e - v));
    return 0;
}

std::string WhoisServerName(std::string_view domain, std::string_view aliasZone) {
    const size_t dot = domain.find('.');
    const std::string_view suffix = dot == std::string_view::npos ? domain : domain.substr(dot + 1);
    return std::string(suffix) + "." + std::string(aliasZone);
}

void ReadWhoisReply(std::string_view reply, DomainInfo& record) {
    for (std::string_view phrase : kAvailablePhrases) {
        if (Contains(reply, phrase)) {
            record.Status = "可注册";
            break;
        }
    }
    TextBetween(reply, "Creation Date:", "\n", record.RegisteredDate);
    TextBetween(reply, "Expiration Date:", "\n", record.ExpiryDate);
    TextBetween(reply, "Registrar:", "\n", record.RegStatus);
}

void WhoisLookup(DomainInfo& record) {
    AppState& state = App().State;
    std::string domain;
    {
        std::lock_guard lock(state.TasksLock);
        domain = record.Domain;
    }
    std::string server = state.Settings.Get("whois_server");
    if (server.empty()) {
        server = WhoisServerName(domain, state.Settings.Get("whois_alias_zone"));
    }
    WhoisConnection how;
    const int32_t port = state.Settings.GetNumber("whois_port");
    how.Port = port > 0 && port <= 65535 ? port : kDefaultPort;
    how.Pause = state.Snipe.WhoisPause;
    how.Timeout = state.Snipe.WhoisTimeout;
    const std::string reply = WhoisExchange(server, domain + "\r\n", how);
    std::lock_guard lock(state.TasksLock);
    ReadWhoisReply(reply, record);
}

bool StartWhoisLookup(int task, std::function<void()> done) {
    return Threads().Start([task, done = std::move(done)] {
        WhoisLookup(App().State.Task(task).Domain);
        if (done) {
            done();
        }
    });
}

} // namespace regsniper
