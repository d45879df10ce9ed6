#include "core/platform/LockedFile.h"

#include "core/platform/SystemError.h"
#include "core/platform/UserOnlyAcl.h"
#include "core/platform/Utf16.h"

#include <windows.h>

namespace regsniper {

LockedFileHandle OpenLockedFile(const std::string& path, std::string& error, LockWait wait) {
    const std::wstring wide = WideFromUtf8(path);
    // The reparse point itself is opened, so that a link in the lock file's place is seen and
    // refused instead of followed.
    HANDLE file =
        CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = path + ": " + SystemErrorText(GetLastError());
        return kNoLockedFile;
    }
    const bool made = GetLastError() != ERROR_ALREADY_EXISTS;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        error = path + ": " + SystemErrorText(ERROR_CANT_ACCESS_FILE);
        CloseHandle(file);
        return kNoLockedFile;
    }
    if (made) {
        (void)RestrictToUser(wide);
    }
    OVERLAPPED whole{};
    const DWORD how = wait == LockWait::Never ? LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY
                                              : LOCKFILE_EXCLUSIVE_LOCK;
    if (!LockFileEx(file, how, 0, MAXDWORD, MAXDWORD, &whole)) {
        const DWORD cause = GetLastError();
        CloseHandle(file);
        if (cause == ERROR_LOCK_VIOLATION || cause == ERROR_IO_PENDING) {
            return kBusyLockedFile;
        }
        error = path + ": " + SystemErrorText(cause);
        return kNoLockedFile;
    }
    return reinterpret_cast<LockedFileHandle>(file);
}

void CloseLockedFile(LockedFileHandle file) {
    CloseHandle(reinterpret_cast<HANDLE>(file)); // releases the lock
}

} // namespace regsniper
