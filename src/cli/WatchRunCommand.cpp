// regsniper-cli watch run|status: the watcher of the working directory as a service that runs
// until SIGTERM or Ctrl-C, and what a running one does now (its status file).
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "cli/Interrupt.h"
#include "cli/PrintQueue.h"
#include "cli/RunWatch.h"
#include "cli/WatchListen.h"
#include "core/runtime/ThreadRegistry.h"
#include "core/watch/WatchOwnerLock.h"
#include "core/watch/WatchStatusFile.h"
#include "core/watch/Watcher.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace regsniper::cli {

namespace {

using namespace std::chrono_literals;

std::string ChangeLine(const WatchTargetRow& row, bool json) {
    if (!json) {
        return row.Domain + "\t" + WatchStateWord(row.State) + "\t" + row.Reason + "\n";
    }
    const nlohmann::ordered_json line{{"event", "target_changed"},
                                      {"domain", row.Domain},
                                      {"state", WatchStateWord(row.State)},
                                      {"reason", row.Reason},
                                      {"wall_ms", row.ChangedMs}};
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::atomic<int>& Interrupts() {
    static std::atomic<int> interrupts{0};
    return interrupts;
}

int RunWatchRun(const GlobalOptions& options, CliArgs& args) {
    const bool json = args.TakeFlag("--json");
    const ListenChoice listen = TakeListenOptions(args);
    args.ExpectEmpty();
    const auto out = PrintQueue::Make();
    CliSession session(options, EngineRuns::Recorded);
    AppState& state = session.State();
    const auto events = std::make_shared<RunWatch>(EngineKind::Watch, 0, json ? out : nullptr);
    state.Events.AddSink(events);
    Watcher watcher(state, {.StatusPath = state.PathInWorkDir(kWatchStatusFileName)});
    watcher.OnChange([out, json](const WatchTargetRow& row) { out->Print(ChangeLine(row, json)); });
    WatchHealthServer health([&watcher] { return watcher.Snapshot(); });
    if (!StartListening(health, listen, state.Settings)) {
        return 1;
    }
    std::string error;
    if (watcher.Start(error) != WatcherStart::Started) {
        std::fprintf(stderr, "regsniper-cli: %s\n", error.c_str());
        return 1;
    }
    FirstInterruptEndsNormally();
    OnInterrupt([] {
        if (++Interrupts() >= 2) {
            // A second one ends the wait for the orders in flight: they stay open in the
            // journal and are taken as ambiguous by the next start.
            std::_Exit(kInterruptedExitCode);
        }
        Threads().WakeAll();
    });
    const auto finished = [&] { return Interrupts() >= 1 || !watcher.Running(); };
    while (!finished()) {
        Threads().SleepFor(1s, finished);
    }
    // Orders in flight finish and are journaled first; the pages answer (503) meanwhile.
    watcher.Stop();
    health.Stop();
    state.Events.RemoveSink(events);
    session.Exit();
    out->Finish(WasInterrupted);
    return 0;
}

std::string MsText(const std::optional<int64_t>& ms) {
    return ms ? std::to_string(*ms) : "-";
}

int RunWatchStatus(const GlobalOptions& options, CliArgs& args) {
    const bool json = args.TakeFlag("--json");
    args.ExpectEmpty();
    CliSession session(options);
    const AppState& state = session.State();
    const bool running = WatcherOwnedElsewhere(state.WorkDir);
    const auto snapshot = ReadWatchStatus(state.PathInWorkDir(kWatchStatusFileName));
    if (json) {
        nlohmann::json line = snapshot ? nlohmann::json::parse(WatchSnapshotJson(*snapshot))
                                       : nlohmann::json::object();
        line["running"] = running;
        std::printf("%s\n",
                    line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
        return running ? 0 : 1;
    }
    std::printf("%s\n", running ? "running" : "not running");
    if (!snapshot) {
        return running ? 0 : 1;
    }
    std::printf("last poll %lld, clock offset %s ms\n",
                static_cast<long long>(snapshot->LastPollMs),
                snapshot->ClockOffsetMs ? std::to_string(*snapshot->ClockOffsetMs).c_str() : "-");
    for (const WatchTargetRow& row : snapshot->Targets) {
        std::printf("%s\t%s\t%s\t%s\t%s\n", row.Domain.c_str(), WatchStateWord(row.State),
                    row.Reason.c_str(), MsText(row.ExpectedDropMs).c_str(),
                    MsText(row.NextLookupMs).c_str());
    }
    return running ? 0 : 1;
}

const RegisterCommand run({
    "watch run",
    "runs the watcher until SIGTERM or Ctrl-C: looks the names up, fires when they drop",
    {Flag("--json", "print one JSON object per event (engine events, target changes)"),
     ListenOption(), ListenTokenOption()},
    RunWatchRun,
});
const RegisterCommand status({
    "watch status",
    "what the running watcher of the working directory does now",
    {Flag("--json", "print it as one JSON object")},
    RunWatchStatus,
});

} // namespace

} // namespace regsniper::cli
