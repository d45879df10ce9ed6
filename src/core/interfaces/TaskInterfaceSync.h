// How a snipe task's own interface list stands against the interface list the user edits. A
// task works on copies: an interface added, edited or deleted on the interface page reaches a
// task only when the snipe page reloads that task's list ("接口重载"), so that nothing a task
// fires at changes behind a running or armed task's back. The snipe page tells the user when a
// reload would change what the task sends.
#pragma once
#include "core/interfaces/ApiInfo.h"

namespace regsniper {

// True when reloading `task` from `master` would change what it sends: an interface added,
// removed, moved, renamed or edited. The task's own "启用" choices do not count, and an empty
// `master` never does (the reload then leaves the task as it is).
bool ReloadWouldChange(const ApiList& master, const ApiList& task);

} // namespace regsniper
