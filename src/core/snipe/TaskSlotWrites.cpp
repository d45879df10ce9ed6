#include "core/snipe/TaskSlotWrites.h"

#include "core/runtime/ThreadRegistry.h"
#include "core/snipe/SnipeTask.h"
#include "core/snipe/TaskLog.h"

#include <mutex>

namespace regsniper {

void SetPortText(Port<TextTarget>& port, std::string_view text) {
    if (auto target = port.Get()) {
        target->SetText(std::string(text));
    }
}

bool IsCurrentRun(const TaskSlot& slot, int32_t run) {
    return slot.Running.load() != 0 && slot.RunId.load() == run;
}

bool EndRun(AppState& state, TaskSlot& slot, int32_t run, bool bySuccess) {
    {
        std::lock_guard lock(state.TasksLock);
        if (!IsCurrentRun(slot, run)) {
            return false;
        }
        slot.Running.store(0);
        if (bySuccess) {
            slot.EndedBySuccessRun.store(run);
        }
        SetPortText(slot.StartLabel, kStartCaption);
    }
    Threads().WakeAll();
    return true;
}

void AppendToLog(AppState& state, TaskSlot& slot, std::string_view entry) {
    std::lock_guard lock(state.TasksLock);
    AppendBounded(slot.Log, slot.LogSizes, entry, state.Snipe.LogLimit);
    SetPortText(slot.LogFeed, entry);
}

std::string TaskWord(int task) {
    return task == 2 ? "二" : "一";
}

std::string ExitMessage(int task) {
    return "任务" + std::to_string(task) + "退出";
}

std::string NoThreadMessage(int task) {
    return "任务" + TaskWord(task) + "无法启动线程";
}

} // namespace regsniper
