/*
 * Carries one edit of the interface list into both tasks' lists. Each function holds
 * InterfacesLock for its whole pass, so code taking the same lock sees both lists changed or
 * neither. Entries are matched by name.
 */
#include "gui/interfaces/TaskInterfaceSync.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>

namespace regsniper {

namespace {
// Holds references, so copying a TaskList in the loops still changes the lists in AppState.
struct TaskList {
    ApiList& Interfaces;
    const std::atomic<int32_t>& Running;
};

std::array<TaskList, 2> Tasks(AppState& state) {
    return {TaskList{state.Task1Interfaces, state.Task1Running},
            TaskList{state.Task2Interfaces, state.Task2Running}};
}
} // namespace

void FollowAddedInterface(AppState& state, const ApiInfo& added) {
    std::lock_guard lock(state.InterfacesLock);
    for (TaskList task : Tasks(state)) {
        task.Interfaces.push_back(added);
    }
}

void FollowUpdatedInterface(AppState& state, const std::string& oldName, const ApiInfo& updated) {
    std::lock_guard lock(state.InterfacesLock);
    for (TaskList task : Tasks(state)) {
        for (ApiInfo& api : task.Interfaces) {
            if (api.InterFaceName == oldName) {
                // The assignment overwrites the whole entry, so the task's own switch is saved
                // before and put back after.
                const auto enabled = api.Enabled;
                api = updated;
                api.Enabled = enabled;
            }
        }
    }
}

void FollowDeletedInterface(AppState& state, const std::string& name) {
    std::lock_guard lock(state.InterfacesLock);
    for (TaskList task : Tasks(state)) {
        const auto named = [&name](const ApiInfo& api) { return api.InterFaceName == name; };
        // Decided per task. Erasing entry 1 of three would move entry 2 to position 1.
        if (task.Running.load() != 0) {
            for (ApiInfo& api : task.Interfaces) {
                if (named(api)) {
                    api.Enabled = false;
                }
            }
        } else {
            std::erase_if(task.Interfaces, named);
        }
    }
}

} // namespace regsniper
