#include "core/platform/OwnerOnlyFile.h"

#include "core/platform/UserOnlyAcl.h"
#include "core/platform/Utf16.h"

#include <windows.h>

namespace regsniper {

namespace {

std::string SystemError(const std::string& path, DWORD code) {
    return path + ": Windows error " + std::to_string(code);
}

} // namespace

bool MakeOwnerOnly(const std::string& path, WhenMissing missing, std::string& error) {
    const std::wstring wide = WideFromUtf8(path);
    // Opened (or made) only to be sure it is there; the rights go on by name.
    HANDLE opened = CreateFileW(wide.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                missing == WhenMissing::Create ? OPEN_ALWAYS : OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        error = SystemError(path, GetLastError());
        return false;
    }
    CloseHandle(opened);
    if (const DWORD failed = RestrictToUser(wide); failed != ERROR_SUCCESS) {
        error = SystemError(path, failed);
        return false;
    }
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const std::string side = path + suffix;
        const std::wstring wideSide = WideFromUtf8(side);
        if (GetFileAttributesW(wideSide.c_str()) == INVALID_FILE_ATTRIBUTES) {
            continue;
        }
        // Another process closing the database may delete the file between the look and now.
        const DWORD failed = RestrictToUser(wideSide);
        if (failed != ERROR_SUCCESS && failed != ERROR_FILE_NOT_FOUND) {
            error = SystemError(side, failed);
            return false;
        }
    }
    return true;
}

} // namespace regsniper
