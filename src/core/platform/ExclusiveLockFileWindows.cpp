#include "core/platform/ExclusiveLockFile.h"

#include "core/platform/Utf16.h"

#include <windows.h>

namespace regsniper {

ExclusiveLockFile::~ExclusiveLockFile() {
    CloseHandle(reinterpret_cast<HANDLE>(handle_)); // releases the lock
}

LockTry TryLockFile(const std::string& path, std::unique_ptr<ExclusiveLockFile>& lock,
                    std::string& error) {
    // No sharing for writing: a second open of the file while it is held fails at once.
    HANDLE file = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_SHARING_VIOLATION) {
            return LockTry::Busy;
        }
        error = path + ": Windows error " + std::to_string(code);
        return LockTry::Failed;
    }
    OVERLAPPED whole{};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) {
        CloseHandle(file);
        return LockTry::Busy;
    }
    lock = std::make_unique<ExclusiveLockFile>(reinterpret_cast<intptr_t>(file));
    return LockTry::Taken;
}

} // namespace regsniper
