// The Windows form of mode 0600: a protected DACL (nothing inherited from the folder) with full
// control for the current user and no entry for anybody else. For the Windows files only.
#pragma once
#include <windows.h>

#include <string>

namespace regsniper {

// ERROR_SUCCESS, or the system's error code.
DWORD RestrictToUser(const std::wstring& path);

} // namespace regsniper
