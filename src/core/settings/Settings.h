// The settings database system.mdb: the program's three keys, then our own settings.
#pragma once
#include "core/shell/AppState.h"

namespace regsniper {

// Reads softname, vision and database_path (stopping at the first failure, which shows the
// database's own error text once), then our own settings. 1 when every key was read, else 0.
int LoadSettings(AppState& state);

} // namespace regsniper
