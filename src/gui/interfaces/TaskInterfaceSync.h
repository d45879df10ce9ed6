// Keeps the two snipe tasks' interface lists in step with the interface page: an interface added
// there joins both tasks (enabled, as a reload would bring it), a renamed or edited one is
// updated in place keeping each task's own "启用" choice, a deleted one leaves them, so that the
// snipe page needs no "接口重载" after an edit. A running task has collected its positions at its
// start; there a deleted interface is only switched off, so no position moves under it.
#pragma once
#include "core/app/AppState.h"
#include "core/interfaces/ApiInfo.h"

#include <string>

namespace regsniper {

void FollowAddedInterface(AppState& state, const ApiInfo& added);
void FollowUpdatedInterface(AppState& state, const std::string& oldName, const ApiInfo& updated);
void FollowDeletedInterface(AppState& state, const std::string& name);

} // namespace regsniper
