#include "core/snipe/SnipeTask.h"

#include "core/app/AppState.h"
#include "core/interfaces/AttemptEvent.h"
#include "core/interfaces/Credentials.h"
#include "core/interfaces/SendPacing.h"
#include "core/platform/SleepInhibitor.h"
#include "core/runtime/Messages.h"
#include "core/runtime/RunReport.h"
#include "core/runtime/ThreadRegistry.h"
#include "core/snipe/MomentStart.h"
#include "core/snipe/StandbyThreads.h"
#include "core/snipe/TaskLog.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace regsniper {

namespace {
using Clock = ThreadRegistry::Clock;
constexpr int kLastCycle = 99'998;
constexpr int32_t kIntervalStep = 1000;
constexpr int32_t kShortestInterval = 1000;
// Time for the requests of a moment's burst to leave once handed over: a fresh TLS handshake
// takes about 2 ms.
constexpr auto kBurstLeaves = std::chrono::milliseconds(5);

std::string TaskWord(int task) {
    return task == 2 ? "二" : "一";
}

void SetText(Port<TextTarget>& port, std::string_view text) {
    if (auto target = port.Get()) {
        target->SetText(std::string(text));
    }
}

bool IsCurrent(const TaskSlot& slot, int32_t run) {
    return slot.Running.load() != 0 && slot.RunId.load() == run;
}

// Ends `run` when it is still the task's current run: the flag drops and the caption shows the
// task idle. A run that another start has replaced, or that has ended already, is left alone.
// True when this call ended it. `bySuccess` marks the run as ended by its own success.
bool EndRun(AppState& state, TaskSlot& slot, int32_t run, bool bySuccess = false) {
    {
        std::lock_guard lock(state.TasksLock);
        if (!IsCurrent(slot, run)) {
            return false;
        }
        slot.Running.store(0);
        if (bySuccess) {
            slot.EndedBySuccessRun.store(run);
        }
        SetText(slot.StartLabel, kStartCaption);
    }
    Threads().WakeAll();
    return true;
}

std::string ExitMessage(int task) {
    return "任务" + std::to_string(task) + "退出";
}

std::string NoThreadMessage(int task) {
    return "任务" + TaskWord(task) + "无法启动线程";
}

std::vector<int> EnabledPositions(AppState& state, const TaskSlot& slot) {
    std::lock_guard lock(state.InterfacesLock);
    std::vector<int> positions;
    for (size_t i = 0; i < slot.Interfaces.size(); ++i) {
        if (slot.Interfaces[i].Enabled) {
            positions.push_back(static_cast<int>(i));
        }
    }
    return positions;
}

// What one attempt works on, copied under the locks when it is launched, so an edit on the
// page cannot change it mid-request; empty when the array was reloaded and shrank.
struct AttemptInput {
    ApiInfo Api;
    std::string Domain;
    std::optional<HttpRequestInfo> Prepared = {}; // built ahead of a scheduled moment
    std::optional<double> SinceMomentMs = {};     // in a run the scheduled start began
    int64_t PreparedRow = 0;                      // the prepared request's journal row
};
std::optional<AttemptInput> CopyAttemptInput(AppState& state, const TaskSlot& slot, int position) {
    AttemptInput input;
    {
        std::lock_guard lock(state.InterfacesLock);
        if (position < 0 || static_cast<size_t>(position) >= slot.Interfaces.size()) {
            return std::nullopt;
        }
        input.Api = slot.Interfaces[static_cast<size_t>(position)];
    }
    std::lock_guard lock(state.TasksLock);
    input.Domain = slot.Domain.Domain;
    return input;
}

std::vector<std::string> InterfaceNames(AppState& state, const TaskSlot& slot,
                                        const std::vector<int>& positions) {
    std::lock_guard lock(state.InterfacesLock);
    std::vector<std::string> names;
    for (const int position : positions) {
        names.push_back(slot.Interfaces[static_cast<size_t>(position)].InterFaceName);
    }
    return names;
}

using Report = std::shared_ptr<RunReport>;
using Pacing = std::shared_ptr<SendPacing>;

void AppendToLog(AppState& state, TaskSlot& slot, std::string_view entry) {
    std::lock_guard lock(state.TasksLock);
    AppendBounded(slot.Log, slot.LogSizes, entry, state.Snipe.LogLimit);
    SetText(slot.LogFeed, entry);
}

// Body of one attempt's thread, cycle number `cycle` of run `run`.
void SnipeWorker(AppState& state, int task, int cycle, int32_t run, const Report& report,
                 int64_t attempt, const AttemptInput& input, const Pacing& pacing) {
    TaskSlot slot = state.Task(task);
    const ApiInfo& api = input.Api;
    const SendPacing::Sent sent = pacing->Submit(
        api, input.Domain, attempt,
        [&](const std::string& text) { AppendToLog(state, slot, FormatNoticeEntry(task, text)); },
        input.Prepared ? &*input.Prepared : nullptr, input.PreparedRow);
    if (input.Prepared && input.Prepared->Held) {
        // Not sent (the rate limit, a stop): its held connection closes now, not with the run.
        input.Prepared->Held->Close();
    }
    if (sent.Refused != RunOrders::Refusal::None) {
        // The controller ends the run for it at its next launch, which this wakes.
        EndRun(state, slot, run);
    }
    const RegistrationReply& reply = sent.Reply;
    std::string why;
    const AttemptVerdict verdict = JudgeReply(api, reply, &why);
    const bool success = verdict == AttemptVerdict::Success;
    // The log is shown and copied: a reply that echoes a credential shows the mask instead.
    const std::vector<std::string> secrets = CredentialValuesOf(api);
    std::string entry =
        FormatLogEntry(task, cycle, api.InterFaceName, MaskValues(reply.Text, secrets), verdict,
                       MaskValues(AttemptReason(reply, why), secrets));
    if (input.SinceMomentMs) {
        entry += MomentLine(*input.SinceMomentMs);
    }
    bool firstSuccess = false;
    {
        std::lock_guard lock(state.TasksLock);
        AppendBounded(slot.Log, slot.LogSizes, entry, state.Snipe.LogLimit);
        SetText(slot.LogFeed, entry);
        if (success) {
            firstSuccess = slot.SuccessRun.exchange(run) != run;
        }
    }
    // The run ends before anything is said, so no launch waits on a message. Only the run this
    // attempt belongs to ends: a late success must not stop a newer run. The message of a run
    // already ended (by the button) still tells the user the domain was caught.
    const bool ended = firstSuccess && EndRun(state, slot, run, true);
    report->Finished(AttemptFinishedEvent(input.Domain, api, attempt, reply, verdict), firstSuccess,
                     "抢注成功");
    if (!sent.Message.empty()) {
        ShowMessage(sent.Message);
    }
    if (!firstSuccess) {
        return;
    }
    ShowSuccessMessage(task, input.Domain);
    if (ended) {
        ShowMessage(ExitMessage(task));
    }
}

// Body of a task's controller thread for run number `run`: launches the attempts of the
// interfaces at `positions` on an absolute schedule. A run the scheduled start began (`start`)
// first fires its burst: each prepared interface at once, as many times as the burst has
// attempts, spaced as it says; the task's own pace follows one step after the last of them.
// Attempts go to `standby` threads while it has any, else each to a thread started for it.
void SnipeController(AppState& state, int task, int32_t run, const Report& report,
                     const std::shared_ptr<RunOrders>& orders, const std::vector<int>& positions,
                     const std::shared_ptr<const MomentStart>& start,
                     StandbyThreads* standby = nullptr) {
    TaskSlot slot = state.Task(task);
    const int64_t limit = state.Snipe.AttemptLimit;
    const auto stopped = [&] { return !IsCurrent(slot, run); };
    // Sends waiting for their interface's slot give up once the run has its success or is
    // stopped; the last ones launched before the attempt limit still go out.
    const auto pacing = std::make_shared<SendPacing>(
        state.Limiter, *report, orders, SendPacing::Backlog::SkipWhileOneWaits,
        PacingRulesOf(state.Settings, start ? std::optional(start->Moment) : std::nullopt),
        [slot, run] { return slot.SuccessRun.load() == run; });
    // Ends the launching; the exit message unless the run's own success ended it (that
    // attempt says so, "抢注成功" first).
    // A run the journal halted (the budget, a row it could not write) says why instead.
    const auto finish = [&](RunEndReason reason, const std::string& why = {}) {
        EndRun(state, slot, run);
        if (reason == RunEndReason::Stopped || !why.empty()) {
            pacing->EndWaits();
        }
        const bool announce = slot.EndedBySuccessRun.load() != run;
        const std::string said = why.empty() ? ExitMessage(task) : why;
        report->LaunchingOver(reason, announce ? said : std::string());
        if (announce) {
            ShowMessage(said);
        }
    };
    int32_t launched = 0;
    // Launches one attempt (none for an interface gone from the array); false when the run's
    // launching is over.
    const auto launch = [&](int cycle, std::optional<AttemptInput> input) {
        if (Threads().Stopping()) {
            // The program is ending: no message, nothing more to launch.
            report->LaunchingOver(RunEndReason::Stopped);
            return false;
        }
        if (const RunOrders::Halt halt = orders->Halted(); halt.Why != RunOrders::Refusal::None) {
            finish(RunOrders::EndReasonOf(halt.Why), halt.Text);
            return false;
        }
        if (stopped()) {
            finish(RunEndReason::Stopped); // by the button or by a success
            return false;
        }
        if (!input || pacing->Removed(input->Api.InterFaceName)) {
            return true;
        }
        if (start) {
            input->SinceMomentMs = SinceMomentMs(*start, std::chrono::system_clock::now());
        }
        SetText(slot.CountLabel, std::to_string(++launched));
        const int64_t attempt =
            report->Launched(input->Domain, input->Api.InterFaceName, input->SinceMomentMs);
        // Shared, not copied, by the thread that sends it.
        const auto shared = std::make_shared<const AttemptInput>(std::move(*input));
        const std::function<void()> work = [&state, task, cycle, run, report, attempt, shared,
                                            pacing] {
            SnipeWorker(state, task, cycle, run, report, attempt, *shared, pacing);
        };
        if (!(standby != nullptr && standby->Run(work)) && !Threads().Start(work)) {
            RegistrationReply none;
            none.Reason = NoThreadMessage(task);
            report->Finished(AttemptFinishedEvent(shared->Domain, shared->Api, attempt, none,
                                                  AttemptVerdict::Unknown));
            const bool ended = EndRun(state, slot, run) && !Threads().Stopping();
            report->LaunchingOver(RunEndReason::Stopped,
                                  ended ? NoThreadMessage(task) : std::string());
            if (ended) {
                ShowMessage(NoThreadMessage(task));
            }
            return false;
        }
        if (limit > 0 && launched >= limit) {
            finish(RunEndReason::LimitReached);
            return false;
        }
        return true;
    };
    const auto step = [&] {
        return std::chrono::milliseconds(std::max(0, slot.Interval.load())) + state.Snipe.LaunchGap;
    };
    // The machine stays awake while the task runs; taken after the moment's burst, so asking
    // for it costs the burst nothing. Where none can be had the armed scheduled start is the
    // one that says so: a running task has the user at the machine.
    std::optional<SleepInhibitor> awake;
    std::atomic<bool> toldAlready{true};
    const auto stayAwake = [&] { awake.emplace("a snipe task runs", toldAlready); };
    // Fires the moment's burst: each prepared interface at once, as many times as the burst has
    // attempts; false when the run's launching ended in it. Nothing else may compete with the
    // burst's sends: the run's events (its start, the launches) and the rest of the moment (the
    // other task's start) wait until the requests handed over have had time to leave, before a
    // pause in the burst long enough for it and after its last launch, whichever way it ends.
    const auto fireBurst = [&] {
        const auto tellHeld = [&] {
            // Also after the run's end or a stop: its last requests still leave.
            Threads().SleepFor(kBurstLeaves);
            report->ReleaseEvents();
            MarkHandedOver(*start);
        };
        const struct TellAtTheEnd {
            const decltype(tellHeld)& Tell;
            ~TellAtTheEnd() { Tell(); }
        } atTheEnd{tellHeld};
        const size_t count = start->Interfaces.size();
        for (int burst = 0; burst < start->BurstCount; ++burst) {
            for (size_t i = 0; i < count; ++i) {
                if (burst > 0 || i > 0) {
                    state.Snipe.SleepUntil(BurstLaunchAt(*start, burst, i), stopped);
                }
                const PreparedInterface& prepared = start->Interfaces[i];
                const auto place = static_cast<size_t>(burst);
                const int64_t row = place < prepared.Rows.size() ? prepared.Rows[place] : 0;
                if (start->Orders && row != 0) {
                    start->Orders->Take(row);
                }
                if (!launch(burst + 1,
                            AttemptInput{
                                prepared.Api, start->Domain, prepared.Requests[place], {}, row})) {
                    return false;
                }
                const bool last = burst + 1 == start->BurstCount && i + 1 == count;
                const auto next = i + 1 < count ? BurstLaunchAt(*start, burst, i + 1)
                                                : BurstLaunchAt(*start, burst + 1, 0);
                if (!last && next - BurstLaunchAt(*start, burst, i) > kBurstLeaves) {
                    tellHeld();
                    report->HoldEvents(3 * static_cast<size_t>(start->BurstCount) * count);
                }
            }
        }
        return true;
    };
    int firstCycle = 1;
    auto launchAt = Clock::now();
    if (!start) {
        stayAwake();
    } else {
        if (!fireBurst()) {
            return;
        }
        stayAwake();
        firstCycle = start->BurstCount + 1;
        launchAt = Clock::now() + step();
        Threads().SleepUntil(launchAt, stopped);
    }
    for (int cycle = firstCycle; cycle <= kLastCycle; ++cycle) {
        const int32_t launchedBefore = launched;
        for (const int position : positions) {
            auto input = CopyAttemptInput(state, slot, position);
            if (!input || pacing->Removed(input->Api.InterFaceName)) {
                continue; // gone from the array, or taken out of the run by its registrar
            }
            if (!launch(cycle, std::move(input))) {
                return;
            }
            // The next launch is fixed from this launch's planned moment, so the time the
            // launches themselves take never adds up. After a stall longer than a whole step
            // (a suspended machine) the schedule restarts from now instead of firing a burst.
            launchAt += step();
            const auto now = Clock::now();
            if (now > launchAt + step()) {
                launchAt = now;
            }
            Threads().SleepUntil(launchAt, stopped);
        }
        if (launched == launchedBefore) {
            finish(RunEndReason::NoInterfaceLeft); // every one was refused by its registrar
            return;
        }
    }
    EndRun(state, slot, run);
    report->LaunchingOver(RunEndReason::LimitReached);
}
} // namespace

void StartStopTask(AppState& state, int task) {
    if (state.Task(task).Running.load() != 0) {
        StopTask(state, task);
    } else {
        StartTask(state, task);
    }
}

void StartTask(AppState& state, int task) {
    const std::string refusal = TryStartTask(state, task);
    if (!refusal.empty()) {
        ShowMessage(refusal);
    }
}

namespace {

// A run begun (Reporter set), or the refusal to begin one (told as RunEnded{Refused}), or neither
// when the task runs already.
struct BegunRun {
    std::string Refusal;
    int32_t Run = 0;
    Report Reporter;
    std::vector<int> Positions;
    std::shared_ptr<RunOrders> Orders;
};

// `start`: the scheduled start's preparation, whose journal side was admitted ahead.
BegunRun BeginRun(AppState& state, int task, const MomentStart* start = nullptr) {
    TaskSlot slot = state.Task(task);
    BegunRun begun;
    if (slot.Running.load() != 0) {
        return begun;
    }
    std::string domain;
    {
        std::lock_guard lock(state.TasksLock);
        domain = slot.Domain.Domain;
    }
    begun.Positions = EnabledPositions(state, slot);
    begun.Refusal = domain.empty()            ? "任务" + TaskWord(task) + "未指定注册域名"
                    : begun.Positions.empty() ? "任务" + TaskWord(task) + "没有启用的接口"
                                              : std::string();
    if (begun.Refusal.empty() && start != nullptr && start->Orders) {
        begun.Orders = start->Orders->Orders();
        begun.Refusal = start->Orders->Refusal();
    } else if (begun.Refusal.empty()) {
        // Nothing the journal knows may speak against ordering the domain, and no other
        // process may be ordering it.
        begun.Orders = std::make_shared<RunOrders>(state.Orders, EngineKind::Snipe,
                                                   BudgetOf(state.Settings, state.Orders));
        const bool again = state.Orders.TakeAgainOnce(domain) || state.Orders.Again;
        begun.Refusal = begun.Orders->Admit(domain, again).Text;
    }
    if (!begun.Refusal.empty()) {
        RunReport::Refused(state.Events, EngineKind::Snipe, task, begun.Refusal);
        return begun;
    }
    {
        std::lock_guard lock(state.TasksLock);
        if (slot.Running.load() != 0) {
            return begun; // started meanwhile from another thread
        }
        begun.Run = slot.RunId.fetch_add(1) + 1;
        SetText(slot.StartLabel, kStopCaption);
        slot.Running.store(1);
    }
    begun.Reporter = std::make_shared<RunReport>(state.Events, EngineKind::Snipe, task);
    if (start != nullptr) {
        // Told once the moment's burst is handed over (SnipeController): its start, a launch
        // and a reply or a hold per attempt, and its end.
        begun.Reporter->HoldEvents(2 + 3 * static_cast<size_t>(start->BurstCount) *
                                           start->Interfaces.size());
    }
    begun.Orders->SetRun(begun.Reporter->Run());
    begun.Reporter->Started(domain, 1, InterfaceNames(state, slot, begun.Positions));
    return begun;
}

// The thread of a task poised for the scheduled moment (PoiseTask).
void PoisedStart(AppState& state, int task, const std::shared_ptr<MomentStart>& start,
                 const std::function<bool()>& calledOff,
                 const std::shared_ptr<StandbyThreads>& standby) {
    // However the moment goes for this task, the others wait no longer than this.
    const struct HandOverAtTheEnd {
        const MomentStart& Start;
        ~HandOverAtTheEnd() { MarkHandedOver(Start); }
    } handOver{*start};
    if (state.Snipe.SleepUntil(start->FiresAt, calledOff) != WakeReason::Reached || calledOff()) {
        return;
    }
    RefreshAtTheMoment(state, task, *start);
    const BegunRun begun = BeginRun(state, task, start.get());
    if (begun.Reporter) {
        SnipeController(state, task, begun.Run, begun.Reporter, begun.Orders, begun.Positions,
                        start, standby.get());
    } else if (!begun.Refusal.empty()) {
        ShowMessage(begun.Refusal);
    }
}

} // namespace

std::string TryStartTask(AppState& state, int task, std::shared_ptr<const MomentStart> start) {
    const BegunRun begun = BeginRun(state, task, start.get());
    if (!begun.Reporter) {
        return begun.Refusal;
    }
    const int32_t run = begun.Run;
    if (!Threads().Start([&state, task, run, report = begun.Reporter, orders = begun.Orders,
                          positions = begun.Positions, start] {
            SnipeController(state, task, run, report, orders, positions, start);
        })) {
        TaskSlot slot = state.Task(task);
        EndRun(state, slot, run);
        // While the program is stopping nothing is started, and nothing needs saying.
        const std::string why = Threads().Stopping() ? std::string() : NoThreadMessage(task);
        begun.Reporter->LaunchingOver(RunEndReason::Stopped, why);
        begun.Reporter->ReleaseEvents();
        return why;
    }
    return {};
}

bool PoiseTask(AppState& state, int task, std::shared_ptr<MomentStart> start,
               std::function<bool()> calledOff) {
    // Every attempt of the burst has a thread waiting for it.
    auto standby = std::make_shared<StandbyThreads>(start->BurstCount *
                                                    static_cast<int>(start->Interfaces.size()));
    return Threads().Start(
        [&state, task, start = std::move(start), calledOff = std::move(calledOff),
         standby = std::move(standby)] { PoisedStart(state, task, start, calledOff, standby); });
}

void StopTask(AppState& state, int task) {
    TaskSlot slot = state.Task(task);
    {
        std::lock_guard lock(state.TasksLock);
        if (slot.Running.load() == 0) {
            return;
        }
        SetText(slot.StartLabel, kStartCaption);
        slot.Running.store(0);
    }
    Threads().WakeAll();
}

void AppendTaskNote(AppState& state, int task, std::string_view note) {
    TaskSlot slot = state.Task(task);
    AppendToLog(state, slot, note);
    SetText(slot.NoteFeed, note);
}

std::string StepInterval(AppState& state, int task, int step) {
    Int32Flag& interval = state.Task(task).Interval;
    int64_t value = interval.load();
    if (step == -1) {
        value = std::max<int64_t>(value - kIntervalStep, kShortestInterval);
    } else if (step == 1) {
        // A sum beyond the 32-bit range would wrap below the floor: it becomes the floor.
        value += kIntervalStep;
        if (value > std::numeric_limits<int32_t>::max() || value < kShortestInterval) {
            value = kShortestInterval;
        }
    }
    if (step == -1 || step == 1) {
        interval.store(static_cast<int32_t>(value));
    }
    return std::to_string(60000 / std::max<int64_t>(value, 1)) + "/分钟";
}

} // namespace regsniper
