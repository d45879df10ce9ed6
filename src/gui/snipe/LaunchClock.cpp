/*
 * Turns engine events into a countdown for two tasks. A start event fills a task's slot with its
 * run number, a launch stamps the slot that holds its run, and an end empties it, so launches and
 * ends of other runs change nothing. UntilNextLaunch only reads the slots.
 */
#include "gui/snipe/LaunchClock.h"

#include <algorithm>

namespace regsniper {

LaunchClock::TaskRun* LaunchClock::ByRun(uint64_t run) {
    for (TaskRun& task : tasks_) {
        // Idle slots hold 0, so a run number of 0 must match nothing.
        if (run != 0 && task.Run == run) {
            return &task;
        }
    }
    return nullptr;
}

void LaunchClock::OnEvent(const EngineEvent& event) {
    if (const auto* started = std::get_if<RunStarted>(&event)) {
        if (started->Engine == EngineKind::Snipe && (started->Task == 1 || started->Task == 2)) {
            tasks_[started->Task - 1] = TaskRun{started->Run, std::nullopt};
        }
    } else if (const auto* launched = std::get_if<AttemptLaunched>(&event)) {
        if (TaskRun* task = ByRun(launched->Run)) {
            task->LastLaunchNs = launched->MonotonicNs;
        }
    } else if (const auto* ended = std::get_if<RunEnded>(&event)) {
        // A refused start ends a run that never began: the run under way stays.
        if (TaskRun* task = ByRun(ended->Run)) {
            *task = TaskRun{};
        }
    }
}

std::optional<std::chrono::milliseconds>
LaunchClock::UntilNextLaunch(int task, int64_t nowNs, std::chrono::milliseconds step) const {
    if (task != 1 && task != 2) {
        return std::nullopt;
    }
    const TaskRun& run = tasks_[task - 1];
    if (run.Run == 0 || !run.LastLaunchNs) {
        return std::nullopt;
    }
    const auto next = std::chrono::nanoseconds(*run.LastLaunchNs) + step;
    // Rounded up, so zero shows only once the moment has come: launched at 1000 ms, step 250, now
    // 1100.4 leaves 149.6, hence 150.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(next - std::chrono::nanoseconds(nowNs));
    return std::max(left, std::chrono::milliseconds(0));
}

} // namespace regsniper
