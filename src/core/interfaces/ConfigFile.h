// system.xml: the interface list and the skin index, in the program's tag layout.
#pragma once
#include "core/shell/AppState.h"

namespace regsniper {

// Reads system.xml of WorkDir into the three interface lists and SkinIndex; "接口加载失败"
// when the file cannot be read.
void LoadInterfaces(AppState& state);

// Writes InterfaceList and SkinIndex to system.xml of WorkDir.
void SaveInterfaces(AppState& state);

} // namespace regsniper
