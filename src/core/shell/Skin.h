// Skins: the program is restyled from a skin file under skin/ of the current directory, once at
// start-up and again each time the user asks for it (the configuration is then saved).
#pragma once
#include "core/app/AppState.h"

#include <functional>
#include <string>

namespace regsniper {

// Attaches the skin file at a path relative to the current directory; a missing or unreadable
// file leaves the plain look, silently.
using SkinAttacher = std::function<void(const std::string& path)>;

// The skin file always used: "skin/" + SkinFiles position 20.
std::string SkinPath(const AppState& state);

// The first call attaches the skin and counts it (SkinIndex 292); every later one attaches it
// again, sets SkinIndex 293 and writes system.xml at once.
void ApplySkin(AppState& state, const SkinAttacher& attach);

} // namespace regsniper
