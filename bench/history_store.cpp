// The attempt history at a million attempts: how fast the writer stores them, how long the
// queries of the CLI and the desktop tab take on that store, what an engine pays per event
// when the writer keeps up and when its queue is full (events dropped and counted), and how long
// the retention's longest step holds the store against another program's writer.
//
//   history_store [ATTEMPTS]
#include "common/LoadAverage.h"
#include "core/history/HistoryQuery.h"
#include "core/history/HistoryRecorder.h"
#include "support/HistoryEvents.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <unistd.h>

using namespace regsniper;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

// Measures the history recorder and its queries on a throwaway store in a temporary folder. The
// emit timings run first, each on a newly created store, and main then deletes the file and feeds
// the sample attempts through another recorder. That recorder is flushed and stopped before the
// file is reopened read-only for the queries. The query timings share one row buffer and one error
// string, and the exit status depends on that string being empty at the end.
constexpr int64_t kStartMs = 1797000000000;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The best of three runs of `query`, in milliseconds.
double BestMs(const std::function<void()>& query) {
    // Starts above any real duration, so the first run always replaces it.
    double best = 1e18;
    for (int i = 0; i < 3; ++i) {
        const auto start = Clock::now();
        query();
        best = std::min(best, Seconds(Clock::now() - start) * 1000);
    }
    return best;
}

// Nanoseconds per OnEvent of `events` events to a recorder with `capacity` queue places whose
// writer does not take anything meanwhile.
double EmitNs(int64_t events, size_t capacity, uint64_t& dropped) {
    fs::remove(kHistoryFileName);
    HistoryRecorderOptions options;
    options.QueueCapacity = capacity;
    // An hour is far longer than the loop below, so the periodic write does not fall inside the
    // timing.
    options.WriteEvery = std::chrono::hours(1);
    auto recorder = HistoryRecorder::Start(kHistoryFileName, options);
    // Built once outside the loop, so constructing the event is not part of the per-event cost.
    const AttemptLaunched event{1, "example.com", "接口", 1, kStartMs, 0, {}, {}};
    const auto start = Clock::now();
    for (int64_t i = 0; i < events; ++i) {
        recorder->OnEvent(event);
    }
    // Taken before the counter is read and the recorder goes away, so neither is timed. For
    // example, 0.02 s for 200000 events gives 100 ns.
    const double ns = Seconds(Clock::now() - start) * 1e9 / static_cast<double>(events);
    dropped = recorder->Dropped();
    return ns;
}

} // namespace

int main(int argc, char** argv) {
    bench::PrintLoadAverage("at the start");
    const int64_t attempts = argc > 1 ? std::atoll(argv[1]) : 1000000;
    const fs::path dir = fs::temp_directory_path() / ("history-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::current_path(dir);

    uint64_t dropped = 0;
    const double roomy = EmitNs(200000, 2000000, dropped);
    std::printf("emit, queue with room:      %7.1f ns/event (dropped %llu)\n", roomy,
                static_cast<unsigned long long>(dropped));
    const double full = EmitNs(1000000, 1000, dropped);
    std::printf("emit, queue full:           %7.1f ns/event (dropped %llu of 1000000)\n", full,
                static_cast<unsigned long long>(dropped));

    fs::remove(kHistoryFileName);
    HistoryRecorderOptions options;
    options.QueueCapacity = 4000000;
    options.KeepDays = 0;
    auto recorder = HistoryRecorder::Start(kHistoryFileName, options);
    const auto start = Clock::now();
    test::FeedSampleHistory(*recorder, attempts, kStartMs);
    const double fed = Seconds(Clock::now() - start);
    recorder->Flush();
    const double written = Seconds(Clock::now() - start);
    std::printf("insert %lld attempts:     fed in %.2f s, stored in %.2f s = %.0f attempts/s "
                "(dropped %llu)\n",
                static_cast<long long>(attempts), fed, written,
                static_cast<double>(attempts) / written,
                static_cast<unsigned long long>(recorder->Dropped()));
    recorder->Stop();
    std::printf("store size: %.1f MB\n",
                static_cast<double>(fs::file_size(kHistoryFileName)) / 1e6);

    HistoryOpenResult opened;
    auto db = HistoryDb::Open(kHistoryFileName, HistoryDb::Mode::ReadOnly, opened);
    const HistoryQuery query(*db);
    std::string error;
    std::vector<AttemptRecord> rows;
    std::optional<AttemptCursor> middle;
    auto page = [&](const HistoryFilter& filter, const std::optional<AttemptCursor>& after) {
        rows.clear();
        query.Attempts(filter, 200, after, rows, error);
    };
    HistoryFilter none;
    HistoryFilter domain;
    domain.Domain = "d777.com";
    HistoryFilter interfaceVerdict;
    interfaceVerdict.Interface = "接口7";
    interfaceVerdict.Verdict = "success";
    HistoryFilter lastDay;
    lastDay.SinceMs = kStartMs + attempts * 10 - 86400000;
    std::printf("query, newest 200:                 %8.2f ms\n", BestMs([&] { page(none, {}); }));
    std::printf("query, 200 at row %lld by offset: %8.2f ms\n",
                static_cast<long long>(attempts / 2), BestMs([&] {
                    rows.clear();
                    query.AttemptsAt(none, attempts / 2, 200, rows, error);
                }));
    middle = AttemptCursor{rows.front().LaunchMs, rows.front().Id + 1};
    std::printf("query, 200 at that row by cursor:  %8.2f ms\n",
                BestMs([&] { page(none, middle); }));
    std::printf("query, one domain:                 %8.2f ms\n", BestMs([&] { page(domain, {}); }));
    std::printf("query, interface + success:        %8.2f ms\n",
                BestMs([&] { page(interfaceVerdict, {}); }));
    int64_t count = 0;
    std::printf("count, all:                        %8.2f ms\n",
                BestMs([&] { query.Count(none, count, error); }));
    std::printf("count, last day:                   %8.2f ms\n",
                BestMs([&] { query.Count(lastDay, count, error); }));
    std::printf("stats, all interfaces:             %8.2f ms\n", BestMs([&] {
                    std::vector<InterfaceStats> stats;
                    query.Stats(0, stats, error);
                }));
    db.reset();

    // The retention deleting everything, step by step as the writer does between its writes.
    auto store = HistoryDb::Open(kHistoryFileName, HistoryDb::Mode::ReadWrite, opened);
    const int stepRows = HistoryRecorderOptions{}.PruneStepRows;
    double longestMs = 0;
    int steps = 0;
    const auto pruneStart = Clock::now();
    while (true) {
        const auto stepStart = Clock::now();
        const auto step = store->PruneSome(kStartMs + attempts * 10 + 1, stepRows, error);
        longestMs = std::max(longestMs, Seconds(Clock::now() - stepStart) * 1000);
        if (step != HistoryDb::PruneStep::Deleted) {
            break;
        }
        ++steps;
    }
    std::printf("prune all, %d rows a step:       %.2f s in %d steps, longest step %.1f ms\n",
                stepRows, Seconds(Clock::now() - pruneStart), steps, longestMs);
    store.reset();
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(dir);
    bench::PrintLoadAverage("at the end");
    return error.empty() ? 0 : 1;
}
