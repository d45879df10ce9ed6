#include "core/platform/ProgramFolders.h"

#include "core/platform/SystemError.h"
#include "core/platform/Utf16.h"

#include <windows.h>

#include <cstdlib>

namespace fs = std::filesystem;

namespace regsniper {

namespace {

// Whether the user may make files in `folder`: a trial file, gone again when closed.
bool Writable(const fs::path& folder) {
    const fs::path trial = folder / L".regsniper-write-check";
    HANDLE file = CreateFileW(trial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    CloseHandle(file);
    return true;
}

} // namespace

fs::path OwnProgramFile() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            return fs::path(path);
        }
        path.resize(path.size() * 2);
    }
}

// The program's own folder holds its shared files; it is an install when the user cannot
// write there.
fs::path SharedFolderCandidate(const fs::path& executable) {
    const fs::path folder = executable.parent_path();
    return Writable(folder) ? fs::path() : folder;
}

fs::path UserDataFolder(std::string& why) {
    const wchar_t* appData = _wgetenv(L"APPDATA");
    if (appData == nullptr || *appData == L'\0' || !fs::path(appData).is_absolute()) {
        why = "APPDATA is not set";
        return {};
    }
    return fs::path(appData) / L"RegSniper";
}

// Asked of the system itself: the C runtime's getcwd, under std::filesystem, fails on a path
// longer than MAX_PATH.
std::string CurrentFolder() {
    const DWORD needed = GetCurrentDirectoryW(0, nullptr);
    if (needed == 0) {
        return {};
    }
    std::wstring dir(needed, L'\0');
    const DWORD length = GetCurrentDirectoryW(needed, dir.data());
    if (length == 0 || length >= needed) {
        return {};
    }
    dir.resize(length);
    return Utf8FromWide(dir);
}

bool ChangeDirectory(const std::string& dir, std::string& error) {
    if (!SetCurrentDirectoryW(WideFromUtf8(dir).c_str())) {
        error = dir + ": " + SystemErrorText(GetLastError());
        return false;
    }
    return true;
}

} // namespace regsniper
