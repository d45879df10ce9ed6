// system.xml of WorkDir: the interface list and the skin index, loaded at start-up and written
// at exit.
#pragma once
#include "core/app/AppState.h"

namespace regsniper {

inline constexpr const char* kConfigFileName = "system.xml";

// Appends every interface of the file to Task1Interfaces, Task2Interfaces and InterfaceList
// (in that order) and sets SkinIndex. The whole file is read; a file that is not UTF-8 was
// written by the Windows program and is converted from GBK. "接口加载失败" when it cannot be
// read.
void LoadInterfaces(AppState& state);

// Writes InterfaceList and SkinIndex to the file in one atomic replace, readable by the owner
// only, holding the file's editing lock (system.xml.lock) meanwhile. When another editor saved
// the file since this program loaded or last saved it (size, change time or digest differ), our
// changes are merged into what it holds now (MergeInterfaceEdits), the merged list becomes
// InterfaceList, and each interface both changed is named in a message. When the write fails
// (or the user made the file read-only) the old file stays as it was and "接口保存失败: " + the
// system's reason is shown. 1 on success, 0 on failure.
int SaveInterfaces(AppState& state);

// What another editor saved since this program loaded or last saved the file, merged into
// InterfaceList as a save would, without writing; for a page about to show the list.
void TakeInInterfacesSavedElsewhere(AppState& state);

} // namespace regsniper
