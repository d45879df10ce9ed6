// Checking whole lists of domains: one worker per server, each at most `RatePerServer` queries
// a second, a server that answers a rate limit paused for a while, the whole check cancellable.
#pragma once
#include "core/lookup/DomainLookup.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace regsniper {

struct AppState;

struct ListCheckOptions {
    double RatePerServer = 1;                 // queries a second to one server, at most
    std::chrono::milliseconds Backoff{60000}; // pause of a server after a rate-limit answer
    int Attempts = 3;                         // of one domain at a rate-limiting server
};

// The seams of a check: where a domain is asked, the asking, and the clock (tests inject all).
struct ListCheckHooks {
    using Clock = std::chrono::steady_clock;
    std::function<LookupRoute(const std::string&)> Route;
    std::function<LookupResult(const std::string&, const LookupRoute&)> Lookup;
    std::function<Clock::time_point()> Now;
    // Waits until the moment; false when the wait was cut short (cancel or program stop).
    std::function<bool(Clock::time_point, const std::atomic<bool>& cancel)> SleepUntil;
};

// The steady clock and the program's sleeps (which a cancel wakes, with Threads().WakeAll()).
ListCheckHooks SteadyClockHooks();

// The real thing: routes through the bootstrap in force (read once) and `source`, asks with the
// settings of `state` (which must outlive the hooks), the steady clock, the program's sleeps.
ListCheckHooks DefaultListCheckHooks(const AppState& state, LookupSource source);

// The options the settings of `state` give (lookup_rate_per_server, lookup_backoff_seconds).
ListCheckOptions ConfiguredListCheckOptions(const AppState& state);

// Checks every domain and reports each result once, as it comes, by its index in `domains`
// (on the worker threads; the calls never overlap). An entry that is no domain is reported at
// once, unanswered, and asks nobody. Returns when every worker has ended: all
// checked, `cancel` raised, or the program stopping. Domains not reported were not checked.
// False when no worker could be started.
bool RunListCheck(const std::vector<std::string>& domains, const ListCheckOptions& options,
                  const ListCheckHooks& hooks, const std::atomic<bool>& cancel,
                  const std::function<void(size_t, const LookupResult&)>& report);

// A check's answer written into a row of a list: the look-up's facts, and in RegStatus (the
// "注册状态" column) the registrar or the status word, empty for a free name (which is what the
// "可注册" filter keeps), "查询受限" or "查询失败" when there was no usable answer.
void ApplyListCheckResult(const LookupFacts& facts, DomainInfo& record);

inline constexpr const char* kStatusFailed = "查询失败";

} // namespace regsniper
