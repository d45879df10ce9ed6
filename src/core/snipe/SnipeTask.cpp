#include "core/snipe/SnipeTask.h"

#include "core/interfaces/Registration.h"
#include "core/shell/CMainApp.h"
#include "core/shell/Messages.h"
#include "core/shell/ThreadRegistry.h"
#include "core/snipe/TaskLog.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace regsniper {

namespace {
using Clock = ThreadRegistry::Clock;
constexpr int kLastCycle = 99'998;
constexpr int32_t kIntervalStep = 1000;
constexpr int32_t kShortestInterval = 1000;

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
} // namespace

void StartStopTask(int task) {
    if (App().State.Task(task).Running.load() != 0) {
        StopTask(task);
    } else {
        StartTask(task);
    }
}

void StartTask(int task) {
    const std::string refusal = TryStartTask(task);
    if (!refusal.empty()) {
        ShowMessage(refusal);
    }
}

std::string TryStartTask(int task) {
    AppState& state = App().State;
    TaskSlot slot = state.Task(task);
    if (slot.Running.load() != 0) {
        return {};
    }
    bool hasDomain = false;
    {
        std::lock_guard lock(state.TasksLock);
        hasDomain = !slot.Domain.Domain.empty();
    }
    if (!hasDomain) {
        return "任务" + TaskWord(task) + "未指定注册域名";
    }
    if (EnabledPositions(state, slot).empty()) {
        return "任务" + TaskWord(task) + "没有启用的接口";
    }
    int32_t run = 0;
    {
        std::lock_guard lock(state.TasksLock);
        if (slot.Running.load() != 0) {
            return {}; // started meanwhile from another thread
        }
        run = slot.RunId.fetch_add(1) + 1;
        SetText(slot.StartLabel, kStopCaption);
        slot.Running.store(1);
    }
    if (!Threads().Start([task, run] { SnipeController(task, run); })) {
        EndRun(state, slot, run);
        // While the program is stopping nothing is started, and nothing needs saying.
        return Threads().Stopping() ? std::string() : NoThreadMessage(task);
    }
    return {};
}

void StopTask(int task) {
    AppState& state = App().State;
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

std::string StepInterval(int task, int step) {
    Int32Flag& interval = App().State.Task(task).Interval;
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

void SnipeController(int task, int32_t run) {
    AppState& state = App().State;
    TaskSlot slot = state.Task(task);
    const std::vector<int> positions = EnabledPositions(state, slot);
    const auto stopped = [&] { return !IsCurrent(slot, run); };
    auto launchAt = Clock::now();
    int32_t launched = 0;
    for (int cycle = 1; cycle <= kLastCycle && !positions.empty(); ++cycle) {
        for (const int position : positions) {
            if (Threads().Stopping()) {
                return; // the program is ending: no message, nothing more to launch
            }
            if (stopped()) {
                // Whoever stopped the run (button, last allowed attempt, success), the caption
                // already shows the task idle. A run its own success ended is announced by
                // that attempt, "抢注成功" first.
                EndRun(state, slot, run);
                if (slot.EndedBySuccessRun.load() != run) {
                    ShowMessage(ExitMessage(task));
                }
                return;
            }
            SetText(slot.CountLabel, std::to_string(++launched));
            if (!Threads().Start([=] { SnipeWorker(task, position, cycle, run); })) {
                if (EndRun(state, slot, run) && !Threads().Stopping()) {
                    ShowMessage(NoThreadMessage(task));
                }
                return;
            }
            // The next launch is fixed from this launch's planned moment, so the time the
            // launches themselves take never adds up. After a stall longer than a whole step
            // (a suspended machine) the schedule restarts from now instead of firing a burst.
            const auto step = std::chrono::milliseconds(std::max(0, slot.Interval.load())) +
                              state.Snipe.LaunchGap;
            launchAt += step;
            const auto now = Clock::now();
            if (now > launchAt + step) {
                launchAt = now;
            }
            Threads().SleepUntil(launchAt, stopped);
        }
    }
    EndRun(state, slot, run);
}

void SnipeWorker(int task, int position, int cycle, int32_t run) {
    AppState& state = App().State;
    TaskSlot slot = state.Task(task);
    ApiInfo api;
    {
        std::lock_guard lock(state.InterfacesLock);
        if (position < 0 || static_cast<size_t>(position) >= slot.Interfaces.size()) {
            return; // the array was reloaded and shrank
        }
        api = slot.Interfaces[static_cast<size_t>(position)];
    }
    std::string domain;
    {
        std::lock_guard lock(state.TasksLock);
        domain = slot.Domain.Domain;
    }
    const RegistrationReply reply = SubmitRegistration(api, domain);
    const AttemptVerdict verdict = JudgeReply(api, reply);
    const bool success = verdict == AttemptVerdict::Success;
    const std::string entry =
        FormatLogEntry(task, cycle, api.InterFaceName, reply.Text, verdict, reply.Reason);
    bool firstSuccess = false;
    {
        std::lock_guard lock(state.TasksLock);
        AppendBounded(slot.Log, slot.LogSizes, entry, state.Snipe.LogLimit);
        SetText(slot.LogFeed, entry);
        if (success) {
            firstSuccess = slot.SuccessRun.exchange(run) != run;
        }
    }
    if (!firstSuccess) {
        return;
    }
    // The run ends before anything is said, so no launch waits on a message. Only the run this
    // attempt belongs to ends: a late success must not stop a newer run. The message of a run
    // already ended (by the button) still tells the user the domain was caught.
    const bool ended = EndRun(state, slot, run, true);
    ShowMessage("抢注成功");
    if (ended) {
        ShowMessage(ExitMessage(task));
    }
}

} // namespace regsniper
