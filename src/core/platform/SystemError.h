// The system's words for a Windows error code, in UTF-8. For the Windows files only.
#pragma once
#include <windows.h>

#include <string>

namespace regsniper {

std::string SystemErrorText(DWORD code);

} // namespace regsniper
