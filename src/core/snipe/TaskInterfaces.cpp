#include "core/snipe/TaskInterfaces.h"

#include "core/app/AppState.h"
#include "core/interfaces/TaskInterfaceSync.h"
#include "core/lookup/LookupFacts.h"
#include "core/runtime/Messages.h"
#include "core/text/DomainName.h"
#include "core/text/Encoding.h"
#include "core/text/TextLimits.h"

#include <mutex>

namespace regsniper {

namespace {
constexpr size_t kInputBoxBytes = 1023;
} // namespace

InterfaceChoice TaskInterfaceChoice(AppState& state, int task) {
    InterfaceChoice choice;
    std::lock_guard lock(state.InterfacesLock);
    for (const ApiInfo& api : state.Task(task).Interfaces) {
        choice.Names.push_back(api.InterFaceName);
        choice.Enabled.push_back(api.Enabled);
        choice.EnabledCount += api.Enabled ? 1 : 0;
    }
    choice.ReloadDue = ReloadWouldChange(state.InterfaceList, state.Task(task).Interfaces);
    return choice;
}

bool SetTaskInterfaceEnabled(AppState& state, int task, int position, bool enabled) {
    std::lock_guard lock(state.InterfacesLock);
    ApiList& interfaces = state.Task(task).Interfaces;
    // Checked under the lock against the present array, since a reload may have shortened it after
    // the page showed its list.
    if (position < 0 || position >= static_cast<int>(interfaces.size())) {
        return false;
    }
    interfaces[position].Enabled = enabled;
    return true;
}

bool ReloadTaskInterfaces(AppState& state, int task) {
    std::lock_guard lock(state.InterfacesLock);
    if (state.InterfaceList.empty()) {
        return false;
    }
    // A full copy, so later changes to the task's flags leave the master list alone, and the
    // task's earlier choices are lost.
    state.Task(task).Interfaces = state.InterfaceList;
    return true;
}

// The refusal is shown before TasksLock is taken, so a message that waits for the user blocks no
// other thread. Submitting the same name again keeps its lookup facts.
bool SubmitTaskDomain(AppState& state, int task, const std::string& text) {
    const std::string_view domain = TrimBlanks(Utf8Prefix(text, kInputBoxBytes));
    if (!domain.empty() && !IsRegistrableName(domain)) {
        ShowMessage(NotADomainMessage(domain));
        return false;
    }
    std::lock_guard lock(state.TasksLock);
    DomainInfo& record = state.Task(task).Domain;
    // The facts of the old name (its "可注册" above all) must not stay under a new one.
    if (record.Domain != domain) {
        ClearLookupFacts(record);
    }
    record.Domain = domain;
    return true;
}

// The copy is complete before the lock is released.
DomainInfo TaskDomainCopy(AppState& state, int task) {
    std::lock_guard lock(state.TasksLock);
    return state.Task(task).Domain;
}

std::string TaskLogCopy(AppState& state, int task) {
    std::lock_guard lock(state.TasksLock);
    return state.Task(task).Log;
}

} // namespace regsniper
