// The two snipe task slots: starting and stopping a task, its pace, the controller thread that
// launches one registration attempt after another, and the thread of one attempt. Tasks 1 and 2
// run the same code on their own fields (AppState::Task).
//
// What the engine writes through the state's ports, from any thread:
// - TaskNStartLabel: "开始" while the task is idle, "停止" while it runs; it goes back to
//   "开始" when the task stops for any reason (button, success, end of its cycles).
// - TaskNCountLabel: the number of attempts launched so far in this run, written just before
//   each launch (with one enabled interface this is the cycle number).
// - TaskNLogFeed: each log entry as it is appended to TaskNLog.
// Messages ("任务一未指定注册域名", "抢注成功", "任务1退出", ...) go through ShowMessage, always
// after the state they report has changed, so a message that keeps its caller waiting (a
// desktop box) never holds a launch. "抢注成功" is said once per run, followed by "任务N退出"
// when that success ended the run.
//
// Every run is told through the state's event bus (RunReport): started, each attempt launched
// and finished, and how it ended (success, stopped, limit, refused). The controller launches
// on an absolute schedule: each launch = the previous one + the interval read afresh + the
// launch gap.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace regsniper {

struct AppState;
struct MomentStart;

inline constexpr std::string_view kStartCaption = "开始";
inline constexpr std::string_view kStopCaption = "停止";

// The start/stop button: stops a running task, starts an idle one.
void StartStopTask(AppState& state, int task);

// Starts the task when it is idle (refusing, with its message, a task without a domain or
// without an enabled interface); a running task keeps running.
void StartTask(AppState& state, int task);

// StartTask without showing anything: returns the refusal (or the report of a thread that could
// not be started), empty when the task runs. The scheduled start uses it to start both tasks
// before any message is shown, with the requests it made ready (`start`: see MomentStart). A
// refusal is also told as RunEnded{Refused}.
std::string TryStartTask(AppState& state, int task,
                         std::shared_ptr<const MomentStart> start = nullptr);

// Makes the task wait for the scheduled moment on threads started now, so that the moment costs
// no thread start: its controller sleeps to `start->FiresAt` (the options' SleepUntil), and a
// thread for each attempt of the burst waits for its attempt. At that instant the task starts
// as TryStartTask would, prepared again first when its domain or interfaces changed since, and
// shows its own refusal. `calledOff` (followed by Threads().WakeAll()) or the program's stop
// ends the wait with nothing started; the held connections of `start` close when the last
// reference to it goes. False when no thread could be started.
bool PoiseTask(AppState& state, int task, std::shared_ptr<MomentStart> start,
               std::function<bool()> calledOff);

// Stops a running task; its controller ends at once with "任务N退出". Attempts in flight still
// finish and log their replies, but start nothing.
void StopTask(AppState& state, int task);

// Appends a note (a clock check, an unavailable sleep inhibitor) to the task's log, as an
// attempt's entry is appended, and hands it to the task's note feed.
void AppendTaskNote(AppState& state, int task, std::string_view note);

// The speed control: a step of -1 shortens the interval by 1000 ms (not below 1000), +1
// lengthens it; returns the speed label "%d/分钟" (60000 / interval). Any other step only
// returns the label.
std::string StepInterval(AppState& state, int task, int step);

} // namespace regsniper
