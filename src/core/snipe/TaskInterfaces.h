// What the snipe page shows and changes of a task's own interface array and record: the items of
// its interface list, the "启用" choice, the reload from the master list, the submitted domain
// and copies of the record and log. Every access takes the lock that guards the field.
#pragma once
#include "core/batch/DomainInfo.h"

#include <string>
#include <vector>

namespace regsniper {

struct AppState;

// The name and "启用" flag of each interface of the task's array, in order (the page words the
// items: "name(启用)" or "name(未启用)"); and whether "接口重载" would change what the task
// sends (ReloadWouldChange).
struct InterfaceChoice {
    std::vector<std::string> Names;
    std::vector<bool> Enabled;
    int EnabledCount = 0;
    bool ReloadDue = false;
};

InterfaceChoice TaskInterfaceChoice(AppState& state, int task);

// Sets the Enabled flag of interface `position` of the task's array; false (nothing changed)
// when there is no such interface.
bool SetTaskInterfaceEnabled(AppState& state, int task, int position, bool enabled);

// Replaces the task's array with a copy of InterfaceList, Enabled flags included. With an empty
// InterfaceList nothing changes and the result is false.
bool ReloadTaskInterfaces(AppState& state, int task);

// Stores the input box (cut to the 1023 bytes it holds, never inside a character), without the
// blanks and line breaks at its ends, as the task's Domain. Text that is not a registrable name
// is refused with NotADomainMessage and the task keeps its domain (false); an empty box clears
// the task's domain.
bool SubmitTaskDomain(AppState& state, int task, const std::string& text);

DomainInfo TaskDomainCopy(AppState& state, int task);
std::string TaskLogCopy(AppState& state, int task);

} // namespace regsniper
