// The watcher with many names against a fake RDAP server and a fake registrar on 127.0.0.1
// (both in a child process, so that the figures are the watcher's alone): the CPU time of one
// look-up and what the default schedule makes of it per target-day, the memory per target, and
// the time from the server flipping a name polled inside its window to 404 to its order
// arriving at the registrar.
//
//   watch_scale [TARGETS] [FLIPS]      (defaults 10000 targets, 5 flips)
#include "core/app/AppState.h"
#include "core/runtime/ThreadRegistry.h"
#include "core/watch/WatchSchedule.h"
#include "core/watch/WatchStore.h"
#include "core/watch/Watcher.h"
#include "support/FakeRdap.h"
#include "support/FakeRegistrar.h"
#include "support/RateLimitCheck.h"
#include "support/TestJournal.h"
#include "support/TestWorkDir.h"
#include "support/Wait.h"

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace regsniper;
using namespace regsniper::test;
using namespace std::chrono;

namespace {

int64_t NowMs() {
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

size_t HeapInUse() {
    return mallinfo2().uordblks;
}

// One line each way over two pipes.
struct Line {
    int In, Out;
    void Send(const std::string& text) const {
        const std::string line = text + "\n";
        if (write(Out, line.data(), line.size()) < 0) {
            std::exit(2);
        }
    }
    std::string Read() const {
        std::string text;
        char c;
        while (read(In, &c, 1) == 1 && c != '\n') {
            text += c;
        }
        return text;
    }
};

// The child: the fake servers. "flip D" makes D free and notes the instant; the registrar notes
// each order's arrival; "latency D" answers the milliseconds between the two.
[[noreturn]] void Servers(const Line& parent) {
    FakeRdap rdap;
    FakeRegistrar registrar;
    std::mutex lock;
    std::map<std::string, steady_clock::time_point> flipped, ordered;
    registrar.SetScript([&](const RecordedRequest& request, size_t) {
        const std::string domain = request.Target.substr(request.Target.find('=') + 1);
        std::lock_guard guard(lock);
        ordered.emplace(domain, request.Arrival);
        return FakeReply::Text("OK");
    });
    parent.Send(registrar.Url("/a?domain=$DOMAIN$"));
    for (std::string command = parent.Read(); !command.empty(); command = parent.Read()) {
        const std::string word = command.substr(0, command.find(' '));
        const std::string domain = command.substr(command.find(' ') + 1);
        if (word == "route") {
            rdap.Route(domain);
        } else if (word == "pending") {
            rdap.Set(domain, RdapAnswer::PendingDelete);
        } else if (word == "registered") {
            rdap.Set(domain, RdapAnswer::Registered);
        } else if (word == "lookups") {
            parent.Send(std::to_string(rdap.Lookups(domain)));
            continue;
        } else if (word == "flip") {
            std::lock_guard guard(lock);
            rdap.Set(domain, RdapAnswer::Free);
            flipped[domain] = steady_clock::now();
        } else if (word == "latency") {
            // From the flip, and from the 404 the watcher got, to the order's arrival.
            std::lock_guard guard(lock);
            const auto order = ordered.find(domain);
            const auto answered = rdap.FirstAnswered(domain, RdapAnswer::Free);
            if (order == ordered.end() || !answered) {
                parent.Send("-1 -1");
                continue;
            }
            const auto ms = [&](steady_clock::time_point from) {
                return std::to_string(duration<double, std::milli>(order->second - from).count());
            };
            parent.Send(ms(flipped[domain]) + " " + ms(*answered));
            continue;
        }
        parent.Send("ok");
    }
    std::_Exit(0);
}

// Look-ups a target gets a day at the default schedule in each stretch of its way to the drop
// (a one-hour window, polled every 2 s), from PlanLookup itself.
struct Schedule {
    double Far, DayBefore, DropDay;
};
Schedule LookupsPerDay(int64_t pollMs) {
    std::string error;
    const auto window = ParseDropWindow("19:00-20:00@Z", error);
    const CivilDay dropDay{2027, 3, 10};
    const int64_t dayMs = 86'400'000, dropMidnight = UtcMidnightMs(dropDay);
    const auto count = [&](int64_t from, int64_t to) {
        double lookups = 0;
        for (int64_t now = from; now < to && lookups < 1e6; ++lookups) {
            now = PlanLookup(now, dropDay, window, pollMs).NextMs;
        }
        return lookups;
    };
    return {count(dropMidnight - 20 * dayMs, dropMidnight - 10 * dayMs) / 10,
            count(dropMidnight - dayMs, dropMidnight), count(dropMidnight, dropMidnight + dayMs)};
}

} // namespace

int main(int argc, char** argv) {
    const int targets = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int flips = argc > 2 ? std::atoi(argv[2]) : 5;
    int down[2], up[2];
    if (pipe(down) != 0 || pipe(up) != 0) {
        return 2;
    }
    const pid_t child = fork();
    if (child == 0) {
        Servers({down[0], up[1]});
    }
    const Line servers{up[0], down[1]};
    const std::string url = servers.Read();

    TestWorkDir dir;
    servers.Send("route " + dir.Path().string());
    servers.Read();
    AppState state;
    TestJournal journal(state);
    state.Settings.Set("lookup_source", "rdap");
    state.Settings.Set("lookup_rate_per_server", "0");
    ApiInfo api;
    api.InterFaceName = "a";
    api.CommonUrl = url;
    api.SuccessValue = "OK";
    state.InterfaceList = {api};

    // Every target registered and not on its way out yet: after its first look-up it waits a
    // day. Their answers are the server's default (broken) unless set: set them registered.
    std::vector<WatchTarget> list;
    for (int i = 0; i < targets; ++i) {
        const std::string domain = "name" + std::to_string(i) + ".com";
        servers.Send("registered " + domain);
        servers.Read();
        list.push_back({.Domain = domain});
    }
    std::string error;
    auto store = WatchStore::Open(dir.File(kWatchFileName).string(), error);
    if (!store || !store->AddAll(list, NowMs())) {
        std::fprintf(stderr, "watch.db: %s\n", error.c_str());
        return 2;
    }

    const size_t heapBefore = HeapInUse();
    const double cpuBefore = CpuSeconds();
    const auto wallBefore = steady_clock::now();
    // As `watch run` has it: the status file rewritten while it runs.
    Watcher watcher(state, {.StatusPath = dir.File("watch-status.json").string()});
    if (watcher.Start(error) != WatcherStart::Started) {
        std::fprintf(stderr, "start: %s\n", error.c_str());
        return 2;
    }
    const auto lookedUp = [&] {
        const WatchSnapshot shown = watcher.Snapshot();
        int64_t total = 0;
        for (const int64_t n : shown.Lookups) {
            total += n;
        }
        return total >= targets && shown.CountIn(WatchState::Waiting) == targets;
    };
    if (!WaitUntil(lookedUp, minutes(10))) {
        std::fprintf(stderr, "the first look-ups did not end\n");
        return 1;
    }
    const double cpuPerLookup = (CpuSeconds() - cpuBefore) / targets;
    const double wall = duration<double>(steady_clock::now() - wallBefore).count();
    const double bytesPerTarget =
        static_cast<double>(HeapInUse() - heapBefore) / static_cast<double>(targets);

    // One name at a time polled inside its window (the drop day is today): flipped to 404 at a
    // moment unrelated to the poll's phase.
    std::vector<double> latencies, afterLookup;
    for (int flip = 0; flip < flips; ++flip) {
        const std::string domain = "drop" + std::to_string(flip) + ".com";
        servers.Send("pending " + domain);
        servers.Read();
        store->Add({.Domain = domain}, NowMs());
        const auto lookups = [&] {
            servers.Send("lookups " + domain);
            return std::stoi(servers.Read());
        };
        if (!WaitUntil([&] { return lookups() >= 2; }, minutes(1))) {
            return 1;
        }
        std::this_thread::sleep_for(milliseconds(300 + 337 * flip % 1700)); // any phase
        servers.Send("flip " + domain);
        servers.Read();
        double latency = -1, sinceAnswer = -1;
        WaitUntil(
            [&] {
                servers.Send("latency " + domain);
                const std::string answer = servers.Read();
                latency = std::stod(answer);
                sinceAnswer = std::stod(answer.substr(answer.find(' ') + 1));
                return latency >= 0;
            },
            seconds(30));
        latencies.push_back(latency);
        afterLookup.push_back(sinceAnswer);
    }
    watcher.Stop();
    servers.Send("");
    waitpid(child, nullptr, 0);

    const Schedule perDay = LookupsPerDay(2000);
    std::printf("targets %d, first look-up of all: %.1f s wall\n", targets, wall);
    std::printf("CPU per look-up (watcher side): %.3f ms\n", cpuPerLookup * 1e3);
    std::printf("CPU per target-day at the default schedule: far %.3f ms (%.0f look-ups), day "
                "before %.2f ms (%.0f), drop day %.1f ms (%.0f)\n",
                perDay.Far * cpuPerLookup * 1e3, perDay.Far, perDay.DayBefore * cpuPerLookup * 1e3,
                perDay.DayBefore, perDay.DropDay * cpuPerLookup * 1e3, perDay.DropDay);
    std::printf("memory per target: %.0f bytes (heap growth over %d targets)\n", bytesPerTarget,
                targets);
    std::sort(latencies.begin(), latencies.end());
    std::printf("flip to 404 -> order at the registrar (poll 2000 ms):");
    for (const double latency : latencies) {
        std::printf(" %.1f", latency);
    }
    std::printf(" ms\n");
    std::sort(afterLookup.begin(), afterLookup.end());
    std::printf("the 404 answer -> order at the registrar:");
    for (const double latency : afterLookup) {
        std::printf(" %.2f", latency);
    }
    std::printf(" ms\n");
    const bool fast = !latencies.empty() && latencies.front() >= 0 && latencies.back() <= 2005;
    return bytesPerTarget <= 2048 && fast ? 0 : 1;
}
