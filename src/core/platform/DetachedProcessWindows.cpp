#include "core/platform/DetachedProcess.h"

#include "core/platform/Utf16.h"

#include <windows.h>

namespace regsniper {

bool StartDetached(const std::string& path) {
    const std::wstring program = WideFromUtf8(path);
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // No inherited handles, its own process group, no console of ours.
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup,
                        &process)) {
        return false;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

} // namespace regsniper
