// What the snipe engine writes to a task's slot from any of its threads: a caption through a
// port, the end of a run, a log entry; and the words it says of a task.
#pragma once
#include "core/app/AppState.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace regsniper {

// Writes `text` to the port's window, when there is one.
void SetPortText(Port<TextTarget>& port, std::string_view text);

// True while `run` is the task's current run and still running.
bool IsCurrentRun(const TaskSlot& slot, int32_t run);

// Ends `run` when it is still the task's current run: the flag drops and the caption shows the
// task idle. A run that another start has replaced, or that has ended already, is left alone.
// True when this call ended it. `bySuccess` marks the run as ended by its own success.
bool EndRun(AppState& state, TaskSlot& slot, int32_t run, bool bySuccess = false);

// Appends `entry` to the task's log (bounded) and hands it to the log feed.
void AppendToLog(AppState& state, TaskSlot& slot, std::string_view entry);

// "一" or "二", as the task's messages name it.
std::string TaskWord(int task);
// "任务N退出".
std::string ExitMessage(int task);
// "任务一无法启动线程".
std::string NoThreadMessage(int task);

} // namespace regsniper
