// regsniper-cli batch PATH-OR-TEXT [--passes N] [--interval MS] [--json]: imports as the import
// command does, puts every imported record into the pending list, runs the batch engine and
// prints every cell write of the pending view (with --json: each engine event as a JSON line
// instead). Exit 1 when the run was refused (no interface, no domain). Ctrl-C stops the run
// (running workers finish, up to the send time-out); a second Ctrl-C leaves at once. With
// --shard I/N only this machine's part of the list goes into the pending list.
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "cli/DomainListCli.h"
#include "cli/Interrupt.h"
#include "cli/OrderOptions.h"
#include "cli/PrintQueue.h"
#include "cli/RunWatch.h"
#include "cli/ShardOption.h"
#include "core/batch/BatchEngine.h"
#include "core/batch/PendingCommands.h"
#include "core/orders/Journal.h"
#include "core/runtime/ThreadRegistry.h"
#include "core/snipe/SnipeOptions.h"
#include "core/text/DomainName.h"

#include <atomic>
#include <climits>
#include <cstdio>
#include <memory>

namespace regsniper::cli {

namespace {

// One line per cell write: row, column and text, tab-separated; the reply's line breaks, tabs
// and backslashes are written as \r, \n, \t and \\ so that one write stays one line. Called
// under the run's lock: it only queues the line.
class PrintedCells : public CellTarget {
public:
    explicit PrintedCells(std::shared_ptr<PrintQueue> out) : out_(std::move(out)) {}

    void SetCell(int row, int column, const std::string& text) override {
        std::string line = std::to_string(row) + "\t" + std::to_string(column) + "\t";
        for (char c : text) {
            switch (c) {
            case '\\':
                line += "\\\\";
                break;
            case '\r':
                line += "\\r";
                break;
            case '\n':
                line += "\\n";
                break;
            case '\t':
                line += "\\t";
                break;
            default:
                line += c;
            }
        }
        line += '\n';
        out_->Print(std::move(line));
    }

private:
    std::shared_ptr<PrintQueue> out_;
};

// Puts every imported record of this machine's shard that is a registrable name into the
// pending list; the others are counted and said once on stderr, not one message each.
void FillPendingList(AppState& state, const std::optional<BatchShard>& shard) {
    size_t skipped = 0;
    std::lock_guard lock(state.DomainsLock);
    for (size_t i = 0; i < state.AllDomains.size(); ++i) {
        const DomainInfo record = state.AllDomains.At(i);
        if (shard && !InShard(record.Domain, *shard)) {
            continue;
        }
        if (!IsRegistrableName(record.Domain)) {
            ++skipped;
        } else if (!SkippedByJournal(state, record.Domain)) {
            AddPendingDomain(state, record);
        }
    }
    if (skipped != 0) {
        std::fprintf(stderr, "regsniper-cli: skipped %zu lines that are not domain names\n",
                     skipped);
    }
}

std::atomic<int> interrupts{0};

int RunBatch(const GlobalOptions& options, CliArgs& args) {
    const auto passes = static_cast<int32_t>(args.TakeNumber("--passes").value_or(1));
    const auto interval = args.TakeNumber("--interval");
    const auto shard = TakeShardOption(args);
    const bool json = args.TakeFlag("--json");
    const OrderChoices choices = TakeOrderOptions(args);
    const std::string argument = TakeImportArgument(args, "batch");
    args.ExpectEmpty();

    // Made before the session, so that it outlives every engine that prints.
    const auto out = PrintQueue::Make();
    CliSession session(options, EngineRuns::Recorded);
    AppState& state = session.State();
    UseOrderChoices(state, choices);
    if (!ImportArgument(state, argument)) {
        return 1;
    }
    FillPendingList(state, shard);
    if (shard && state.PendingDomains.Size() == 0) {
        // With many machines and a short list some shards are empty: that is their whole job
        // done, not a failure of the pod that runs them.
        std::fprintf(stderr, "regsniper-cli: shard %llu/%llu holds none of these names\n",
                     static_cast<unsigned long long>(shard->Index),
                     static_cast<unsigned long long>(shard->Count));
        return 0;
    }
    if (interval) {
        state.BatchInterval = static_cast<int32_t>(*interval);
    }
    auto watch = std::make_shared<RunWatch>(EngineKind::Batch, 0, json ? out : nullptr);
    state.Events.AddSink(watch);
    if (!json) {
        state.PendingView.Set(std::make_shared<PrintedCells>(out));
    }

    // The signal thread only counts and wakes: it never touches the state, which it may outlive.
    OnInterrupt([] {
        ++interrupts;
        Threads().WakeAll();
    });
    StartBatch(state, passes);
    if (!WaitForBatchThreads(state, [] { return interrupts >= 1; })) {
        StopBatch(state);
        // Their orders may have bought the domains: waited for up to the send time-out.
        WaitForBatchThreads(
            state, [] { return interrupts >= 2; }, InFlightDeadline());
    }
    // The end is delivered after the last batch thread is done; a second Ctrl-C does not wait.
    const auto told = [&] {
        return watch->EndReason() || interrupts >= 2 || Threads().Live() == 0;
    };
    while (!told()) {
        Threads().SleepFor(std::chrono::milliseconds(200), told);
    }
    session.Exit();
    out->Finish(WasInterrupted);
    const auto reason = watch->EndReason();
    return reason == RunEndReason::Refused || reason == RunEndReason::NoInterfaceLeft ? 1 : 0;
}

const RegisterCommand registration({
    "batch",
    "imports a list, puts its domains into the pending list and runs the batch engine on them",
    {
        Operand("PATH-OR-TEXT", "a list file, the list itself, or - to read it from stdin"),
        Number("--passes", "N", {1, INT32_MAX}, "passes over the pending list, 1 by default"),
        Number("--interval", "MS", {0, kLongestCliInterval},
               "the gap between two domains, plus 100 ms; BatchInterval by default"),
        ShardOption(),
        AgainOption(),
        BudgetOption(),
        Flag("--json", "print one JSON object per engine event instead of the cell writes"),
    },
    RunBatch,
});

} // namespace

} // namespace regsniper::cli
