#include "core/lookup/ListCheck.h"

#include "core/app/AppState.h"
#include "core/runtime/ThreadRegistry.h"
#include "core/text/DomainName.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>

namespace regsniper {

namespace {
using Clock = ListCheckHooks::Clock;

// The domains one server answers, in list order.
struct ServerQueue {
    LookupRoute Route;
    std::vector<size_t> Indexes;
};

// One server's worker: the queries are planned one interval apart, counted from the plan so that
// short delays do not add up over a long list, but never closer than one interval to the query
// before: a late wake-up moves the plan rather than catching up in a burst. A rate-limit answer
// pauses the server and asks the same domain again, a few times at most.
void CheckServer(const ServerQueue& queue, const std::vector<std::string>& domains,
                 const ListCheckOptions& options, const ListCheckHooks& hooks,
                 const std::atomic<bool>& cancel,
                 const std::function<void(size_t, const LookupResult&)>& report) {
    const auto interval = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / std::max(options.RatePerServer, 1e-3)));
    Clock::time_point planned = hooks.Now();
    for (size_t index : queue.Indexes) {
        for (int attempt = 1;; ++attempt) {
            if (cancel || !hooks.SleepUntil(planned, cancel)) {
                return;
            }
            // A late wake-up moves the plan: the next query still waits a whole interval, so the
            // server never sees two queries closer than the rate allows.
            planned = std::max(planned, hooks.Now());
            const LookupResult result = hooks.Lookup(domains[index], queue.Route);
            planned += interval;
            if (result.Facts.RateLimited) {
                planned = std::max(planned, hooks.Now() + options.Backoff);
                if (attempt < options.Attempts) {
                    continue;
                }
            }
            report(index, result);
            break;
        }
    }
}
} // namespace

ListCheckHooks SteadyClockHooks() {
    ListCheckHooks hooks;
    hooks.Now = [] { return Clock::now(); };
    hooks.SleepUntil = [](Clock::time_point moment, const std::atomic<bool>& cancel) {
        return Threads().SleepUntil(moment, [&cancel] { return cancel.load(); }) && !cancel;
    };
    return hooks;
}

ListCheckHooks DefaultListCheckHooks(const AppState& state, LookupSource source) {
    ListCheckHooks hooks = SteadyClockHooks();
    hooks.Route = [&state, source,
                   bootstrap = CurrentRdapBootstrap(state)](const std::string& domain) {
        return RouteFor(state, domain, source, bootstrap);
    };
    hooks.Lookup = [&state](const std::string& domain, const LookupRoute& route) {
        return LookupDomain(state, domain, route);
    };
    return hooks;
}

ListCheckOptions ConfiguredListCheckOptions(const AppState& state) {
    const SettingsTable& settings = state.Settings;
    ListCheckOptions options;
    options.RatePerServer = std::max(1, settings.GetNumber("lookup_rate_per_server"));
    options.Backoff =
        std::chrono::seconds(std::max(0, settings.GetNumber("lookup_backoff_seconds")));
    return options;
}

bool RunListCheck(const std::vector<std::string>& domains, const ListCheckOptions& options,
                  const ListCheckHooks& hooks, const std::atomic<bool>& cancel,
                  const std::function<void(size_t, const LookupResult&)>& report) {
    std::map<std::string, ServerQueue> queues;
    for (size_t i = 0; i < domains.size(); ++i) {
        if (!IsRegistrableName(domains[i])) {
            // A line that is no domain (a header, a note) is never sent to a server.
            LookupResult notADomain;
            notADomain.Facts.Error = NotADomainMessage(domains[i]);
            report(i, notADomain);
            continue;
        }
        LookupRoute route = hooks.Route(domains[i]);
        ServerQueue& queue = queues[route.Server];
        if (queue.Indexes.empty()) {
            queue.Route = std::move(route);
        }
        queue.Indexes.push_back(i);
    }
    std::mutex mutex;
    std::condition_variable ended;
    size_t running = 0;
    const auto serialised = [&](size_t index, const LookupResult& result) {
        std::lock_guard lock(mutex);
        report(index, result);
    };
    bool started = queues.empty();
    for (const auto& [server, queue] : queues) {
        {
            std::lock_guard lock(mutex);
            ++running;
        }
        const bool ok = Threads().Start([&, &queue = queue] {
            CheckServer(queue, domains, options, hooks, cancel, serialised);
            std::lock_guard lock(mutex);
            --running;
            ended.notify_all();
        });
        if (!ok) {
            std::lock_guard lock(mutex);
            --running;
            break;
        }
        started = true;
    }
    std::unique_lock lock(mutex);
    ended.wait(lock, [&] { return running == 0; });
    return started;
}

void ApplyListCheckResult(const LookupFacts& facts, DomainInfo& record) {
    ApplyLookupFacts(facts, record);
    if (!facts.Answered) {
        record.RegStatus = kStatusFailed;
    } else if (facts.RateLimited) {
        record.RegStatus = kStatusLimited;
    } else if (!facts.Available && record.RegStatus.empty()) {
        const std::string word = StatusWord(facts);
        record.RegStatus = word.empty() ? kStatusRegistered : word;
    }
}

} // namespace regsniper
