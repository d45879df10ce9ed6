// Keeps a setting of our own that the user changed at run time: the row of the settings table of
// system.mdb under its key is replaced (the last row wins when the file is read, so any older
// rows go too), and the running program takes the value at once.
#pragma once
#include "core/app/AppState.h"

#include <string>

namespace regsniper {

// False with `error` (the database's own words) when the file could not take it; the running
// value is then left as it was.
bool SaveSetting(AppState& state, const std::string& key, const std::string& value,
                 std::string& error);

} // namespace regsniper
