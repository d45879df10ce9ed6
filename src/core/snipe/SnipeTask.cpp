#include "core/snipe/SnipeTask.h"

#include "core/app/AppState.h"
#include "core/runtime/Messages.h"
#include "core/runtime/RunReport.h"
#include "core/runtime/ThreadRegistry.h"
#include "core/snipe/MomentStart.h"
#include "core/snipe/SnipeRun.h"
#include "core/snipe/StandbyThreads.h"
#include "core/snipe/TaskSlotWrites.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace regsniper {

namespace {
constexpr int32_t kIntervalStep = 1000;
constexpr int32_t kShortestInterval = 1000;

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

// Body of a task's controller thread for run number `run`: the burst of a run the scheduled
// start began (`start`), then the task's own pace over the interfaces at `positions`.
void SnipeController(AppState& state, int task, int32_t run, const Report& report,
                     const std::shared_ptr<RunOrders>& orders, const std::vector<int>& positions,
                     const std::shared_ptr<const MomentStart>& start,
                     StandbyThreads* standby = nullptr) {
    SnipeRun snipe(state, task, run, report, orders, start, standby);
    if (snipe.FireBurst()) {
        snipe.LaunchPaced(positions);
    }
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
        SetPortText(slot.StartLabel, kStopCaption);
        slot.Running.store(1);
    }
    begun.Reporter = std::make_shared<RunReport>(state.Events, EngineKind::Snipe, task);
    if (start != nullptr) {
        // Told once the moment's burst is handed over (SnipeRun): its start, a launch and a
        // reply or a hold per attempt, and its end.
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
        SetPortText(slot.StartLabel, kStartCaption);
        slot.Running.store(0);
    }
    Threads().WakeAll();
}

void AppendTaskNote(AppState& state, int task, std::string_view note) {
    TaskSlot slot = state.Task(task);
    AppendToLog(state, slot, note);
    SetPortText(slot.NoteFeed, note);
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
