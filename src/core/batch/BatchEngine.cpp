#include "core/batch/BatchEngine.h"

#include "core/app/AppState.h"
#include "core/interfaces/AttemptEvent.h"
#include "core/orders/SendPacing.h"
#include "core/runtime/Messages.h"
#include "core/runtime/RunReport.h"
#include "core/runtime/ThreadRegistry.h"
#include "core/text/Strings.h"
#include "core/text/TextLimits.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

namespace regsniper {

namespace {

using Clock = ThreadRegistry::Clock;
using std::chrono::milliseconds;

constexpr const char* kNoThreadMessage = "批量注册无法启动线程";

// What the controller and the workers of one run share: the domains that have succeeded in it.
// A succeeded domain is not tried again in this run, and no later cell write of another worker
// of the same domain may overwrite its success line.
class BatchRun {
public:
    BatchRun(AppState& state, uint32_t generation, int32_t passes)
        : State(state), Generation(generation), Passes(passes), Stops(state.BatchStops.load()),
          Report(state.Events, EngineKind::Batch, 0),
          Orders(std::make_shared<RunOrders>(state.Orders, EngineKind::Batch,
                                             BudgetOf(state.Settings, state.Orders))),
          Pacing(state.Limiter, Report, Orders, SendPacing::Backlog::Queue,
                 PacingRulesOf(state.Settings, std::nullopt),
                 [&state, stops = state.BatchStops.load()] { return state.BatchStops != stops; }) {
        Orders->SetRun(Report.Run());
    }

    bool HasSucceeded(const std::string& domain) const {
        std::lock_guard lock(mutex_);
        return succeeded_.count(domain) != 0;
    }

    // Writes a cell of the domain's record, and then of its row in the view, unless the domain
    // has succeeded in this run meanwhile or is no longer pending; false then, and the worker
    // ends.
    bool WriteCell(int column, const std::string& text, const std::string& domain) {
        std::lock_guard lock(mutex_);
        return succeeded_.count(domain) == 0 && SetCell(column, text, domain);
    }

    // The success line stays the domain's status for the rest of the run.
    void RecordSuccess(const std::string& line, const std::string& domain) {
        std::lock_guard lock(mutex_);
        if (succeeded_.insert(domain).second) {
            SetCell(kPendingColumnStatus, line, domain);
        }
    }

    // The run is still the active one (no stop, and no newer run started after a stop).
    bool Owned() const { return State.BatchRunning == 1 && State.BatchGeneration == Generation; }

    // A worker of a later pass waits while one of an earlier pass still orders the same domain:
    // that order's outcome decides whether the domain may be ordered again. False when the run
    // was stopped or the program stops meanwhile.
    bool TakeDomain(const std::string& domain) {
        const auto free = [&] {
            std::lock_guard lock(mutex_);
            return ordering_.count(domain) == 0;
        };
        const auto over = [&] { return State.BatchStops != Stops || Threads().Stopping(); };
        while (true) {
            {
                std::lock_guard lock(mutex_);
                if (ordering_.insert(domain).second) {
                    return true;
                }
            }
            Threads().SleepFor(std::chrono::hours(1), [&] { return free() || over(); });
            if (over()) {
                return false;
            }
        }
    }
    void GiveDomainBack(const std::string& domain) {
        {
            std::lock_guard lock(mutex_);
            ordering_.erase(domain);
        }
        Threads().WakeAll();
    }

    AppState& State;
    const uint32_t Generation;
    const int32_t Passes;
    const uint32_t Stops; // StopBatch counts up
    RunReport Report;
    std::shared_ptr<RunOrders> Orders;
    SendPacing Pacing;

private:
    bool SetCell(int column, const std::string& text, const std::string& domain) {
        const auto field =
            column == kPendingColumnAttempts ? &DomainInfo::Attempts : &DomainInfo::Status;
        const auto row = State.PendingDomains.SetField(domain, field, text);
        if (!row) {
            return false;
        }
        if (auto view = State.PendingView.Get()) {
            view->SetCell(static_cast<int>(*row), column, text);
        }
        return true;
    }

    mutable std::mutex mutex_;
    std::unordered_set<std::string> succeeded_;
    std::unordered_set<std::string> ordering_; // domains a worker of the run orders now
};

// Every batch thread is counted, so that a caller can wait for the last one.
bool StartBatchThread(AppState& state, std::function<void()> body) {
    ++state.BatchThreadsLive;
    const bool started = Threads().Start([&state, body = std::move(body)] {
        body();
        --state.BatchThreadsLive;
        Threads().WakeAll();
    });
    if (!started) {
        --state.BatchThreadsLive;
    }
    return started;
}

// The worker's orders of `domain`, one interface after another, once it has the domain.
void OrderDomain(const std::shared_ptr<BatchRun>& run, const std::string& domain,
                 const BatchPlace& place) {
    AppState& state = run->State;
    const bool again = state.Orders.Again;
    // Every pass asks the journal again: an order of an earlier pass may have been unclear.
    if (const Admitted admitted = run->Orders->Admit(domain, again); !admitted.Go()) {
        run->WriteCell(kPendingColumnStatus, "|" + domain + "|" + admitted.Text + "|", domain);
        return;
    }
    if (!run->WriteCell(kPendingColumnStatus, "开始", domain)) {
        return;
    }
    ApiList interfaces;
    {
        std::lock_guard lock(state.InterfacesLock);
        interfaces = state.InterfaceList;
    }
    for (size_t i = 0; i < interfaces.size() && !Threads().Stopping(); ++i) {
        const std::string& name = interfaces[i].InterFaceName;
        if (run->Pacing.Removed(name)) {
            continue;
        }
        if (!run->WriteCell(kPendingColumnAttempts, std::to_string(i), domain)) {
            return;
        }
        const int64_t attempt = run->Report.Launched(domain, name, {}, place);
        const SendPacing::Sent sent =
            run->Pacing.Submit(interfaces[i], domain, attempt, [&](const std::string& text) {
                run->WriteCell(kPendingColumnStatus, "|" + domain + "|" + text + "|", domain);
            });
        const RegistrationReply& reply = sent.Reply;
        std::string why;
        const AttemptVerdict verdict = JudgeReply(interfaces[i], reply, &why);
        run->Report.Finished(AttemptFinishedEvent(domain, interfaces[i], attempt, reply, verdict));
        if (!sent.Message.empty()) {
            ShowMessage(sent.Message);
        }
        const std::string line =
            BatchResultLine(domain, i, name, reply, verdict, AttemptReason(reply, why));
        if (verdict == AttemptVerdict::Success) {
            run->RecordSuccess(line, domain);
            return;
        }
        if (!run->WriteCell(kPendingColumnStatus, line, domain)) {
            return;
        }
        // A refused send ends the run (the controller says why); an order that may have bought
        // the domain is not followed by another one through the next interface.
        const OrderState outcome = OrderOutcomeOf(reply, verdict);
        if (sent.Refused != RunOrders::Refusal::None ||
            (!again && (outcome == OrderState::Ambiguous || outcome == OrderState::Queued))) {
            return;
        }
    }
}

// The domain is the one at the row when the controller launched the worker: rows may move
// before the worker gets to write, its cells go with the domain. `place` is where the controller
// stood at the launch, for the events.
void BatchWorker(const std::shared_ptr<BatchRun>& run, const std::string& domain,
                 const BatchPlace& place) {
    if (!run->TakeDomain(domain)) {
        return;
    }
    OrderDomain(run, domain, place);
    run->GiveDomainBack(domain);
}

std::vector<std::string> InterfaceNames(AppState& state) {
    std::lock_guard lock(state.InterfacesLock);
    std::vector<std::string> names;
    for (const ApiInfo& api : state.InterfaceList) {
        names.push_back(api.InterFaceName);
    }
    return names;
}

void EndRun(const BatchRun& run) {
    std::lock_guard lock(run.State.BatchControlLock);
    if (run.State.BatchGeneration == run.Generation) {
        run.State.BatchRunning = 0;
    }
}

// Whether the controller holds new launches: while the run is paused, and while a send of the
// run waits for its interface's slot (so that domains do not pile up behind a rate limit).
bool Held(const BatchRun& run) {
    return run.State.BatchPaused == 1 || run.Pacing.Waiting() > 0;
}

// Holds the controller while the run is held. False when the program is stopping.
bool WaitWhileHeld(BatchRun& run) {
    while (Held(run) && run.Owned()) {
        Threads().SleepFor(std::chrono::hours(1), [&] { return !Held(run) || !run.Owned(); });
        if (Threads().Stopping()) {
            run.Report.LaunchingOver(RunEndReason::Stopped);
            return false;
        }
    }
    return true;
}

// The first domain of the live list not yet walked in this pass, looked for from `row` on. Rows
// removed above the walk since its last step moved untried domains above `row`: the look first
// steps back over them (rows are only ever added at the tail). The row and the record.
std::optional<std::pair<size_t, DomainInfo>>
NextInPass(const PendingList& list, const std::unordered_set<std::string>& walked, size_t row) {
    row = std::min(row, list.Size());
    while (row > 0) {
        const auto above = list.At(row - 1);
        if (above && walked.count(above->Domain) != 0) {
            break;
        }
        --row;
    }
    for (;; ++row) {
        auto record = list.At(row);
        if (!record) {
            return std::nullopt;
        }
        if (walked.count(record->Domain) == 0) {
            return std::pair{row, std::move(*record)};
        }
    }
}

// Launches the workers of one pass over the live list. False when the run is over (stopped,
// or the program is stopping); `launched` tells whether any worker started.
bool RunPass(const std::shared_ptr<BatchRun>& run, int32_t pass, Clock::time_point& next,
             bool& launched) {
    AppState& state = run->State;
    launched = false;
    // The walk goes by domain over the live list, after any pause: a domain removed meanwhile is
    // not tried, a removed row never moves an untried domain out of the pass, and no reference
    // into the list is kept across a wait.
    std::unordered_set<std::string> walked;
    for (size_t from = 0;;) {
        const bool paused = Held(*run);
        if (!WaitWhileHeld(*run)) {
            return false;
        }
        if (paused) {
            next = Clock::now(); // a resumed run goes on at once, not with a burst of launches
        }
        const auto found = NextInPass(state.PendingDomains, walked, from);
        if (!found) {
            return true;
        }
        const size_t row = found->first;
        const DomainInfo* record = &found->second;
        walked.insert(record->Domain);
        from = row + 1;
        if (run->HasSucceeded(record->Domain)) {
            continue;
        }
        if (const RunOrders::Halt halt = run->Orders->Halted();
            halt.Why != RunOrders::Refusal::None) {
            EndRun(*run);
            run->Report.LaunchingOver(RunOrders::EndReasonOf(halt.Why), halt.Text);
            ShowMessage(halt.Text);
            return false;
        }
        if (!run->Owned()) {
            run->Report.LaunchingOver(RunEndReason::Stopped, "退出");
            ShowMessage("退出");
            return false;
        }
        if (run->Pacing.AllRemoved(InterfaceNames(state))) {
            EndRun(*run);
            run->Report.LaunchingOver(RunEndReason::NoInterfaceLeft, "退出");
            ShowMessage("退出");
            return false;
        }
        const Clock::time_point now = Clock::now();
        run->Report.BeginWork();
        const BatchPlace place{pass + 1, static_cast<int64_t>(row) + 1,
                               static_cast<int64_t>(state.PendingDomains.Size())};
        if (!StartBatchThread(state, [run, domain = record->Domain, place] {
                BatchWorker(run, domain, place);
                run->Report.EndWork();
            })) {
            run->Report.EndWork();
            const bool say = !Threads().Stopping();
            run->Report.LaunchingOver(RunEndReason::Stopped, say ? kNoThreadMessage : "");
            if (say) {
                ShowMessage(kNoThreadMessage);
            }
            return false;
        }
        launched = true;
        // An absolute schedule: the time of launching does not add up over a long run. In 64
        // bits, so the longest interval cannot wrap into a burst of launches.
        const int64_t pause =
            std::max<int64_t>(0, int64_t{state.BatchInterval} + state.Batch.LaunchGap.count());
        next = std::max(next + milliseconds(pause), now);
        state.Batch.PaceWait(next, [&] { return !run->Owned() || state.BatchPaused == 1; });
        if (Threads().Stopping()) {
            run->Report.LaunchingOver(RunEndReason::Stopped);
            return false;
        }
    }
}

void BatchController(const std::shared_ptr<BatchRun>& run) {
    AppState& state = run->State;
    std::vector<std::string> names = InterfaceNames(state);
    const size_t pending = state.PendingDomains.Size();
    // A refused run is idle again before the refusal is said. Without a journal nothing may be
    // ordered at all.
    const std::string refusal = names.empty()  ? std::string("没有接口")
                                : pending == 0 ? std::string("域名")
                                : !state.Orders.Store()
                                    ? NoJournalText(state.Orders.UnavailableReason())
                                    : std::string();
    if (!refusal.empty()) {
        EndRun(*run);
        run->Report.LaunchingOver(RunEndReason::Refused, refusal);
        ShowMessage(refusal);
        return;
    }
    run->Report.Started({}, static_cast<int64_t>(pending), std::move(names), run->Passes);
    Clock::time_point next = Clock::now();
    bool launched = true;
    // A pass that launches nothing (the list emptied, or every domain succeeded) ends the run
    // quietly.
    for (int32_t pass = 0; pass < run->Passes && launched; ++pass) {
        if (!RunPass(run, pass, next, launched)) {
            break;
        }
    }
    // A stop that came while the list was empty ends the run quietly, still as a stop. A last
    // pass that lost every interface to its registrar ends for that.
    const RunEndReason reason = !run->Owned() ? RunEndReason::Stopped
                                : run->Pacing.AllRemoved(InterfaceNames(state))
                                    ? RunEndReason::NoInterfaceLeft
                                    : RunEndReason::PassesDone;
    EndRun(*run);
    run->Report.LaunchingOver(reason); // nothing when a stop ended it first
}

} // namespace

void StartBatch(AppState& state, int32_t passes) {
    std::lock_guard lock(state.BatchControlLock);
    if (state.BatchRunning == 1) {
        return;
    }
    state.BatchRunning = 1;
    state.BatchPaused = 0;
    auto run = std::make_shared<BatchRun>(state, ++state.BatchGeneration, passes);
    if (!StartBatchThread(state, [run] { BatchController(run); })) {
        state.BatchRunning = 0;
        if (!Threads().Stopping()) {
            run->Report.LaunchingOver(RunEndReason::Refused, kNoThreadMessage);
            ShowMessage(kNoThreadMessage);
        }
    }
}

void StopBatch(AppState& state) {
    state.BatchRunning = 0;
    ++state.BatchStops;
    Threads().WakeAll();
}

void PauseBatch(AppState& state) {
    state.BatchPaused = 1;
    Threads().WakeAll();
}

void ResumeBatch(AppState& state) {
    state.BatchPaused = 0;
    Threads().WakeAll();
}

bool WaitForBatchThreads(AppState& state, const std::function<bool()>& giveUp,
                         std::chrono::steady_clock::time_point deadline) {
    while (state.BatchThreadsLive != 0) {
        const auto now = std::chrono::steady_clock::now();
        Threads().SleepUntil(deadline - now < std::chrono::hours(1) ? deadline
                                                                    : now + std::chrono::hours(1),
                             [&] { return state.BatchThreadsLive == 0 || (giveUp && giveUp()); });
        if (Threads().Stopping() || (giveUp && giveUp()) ||
            std::chrono::steady_clock::now() >= deadline) {
            return state.BatchThreadsLive == 0;
        }
    }
    return true;
}

std::string BatchResultLine(std::string_view domain, size_t attempt, std::string_view interfaceName,
                            const RegistrationReply& reply, AttemptVerdict verdict,
                            const std::string& reason) {
    std::string line = "|";
    line.append(domain).append("|$ESULT$|第").append(std::to_string(attempt));
    line.append("次抢注|使用接口:").append(interfaceName).append("|结果|");
    line.append(KeepAtMost(reply.Text, kShownReplyBytes)).append(":|");
    if (!reason.empty()) {
        line.append("原因:").append(reason).append("|");
    }
    return ReplaceAll(line, "$ESULT$", VerdictWord(verdict));
}

} // namespace regsniper
