// A lock file that one process at a time holds, taken without waiting (a LockedFile): the lock
// goes back when the holder closes it or its process ends in any way.
#pragma once
#include "core/platform/LockedFile.h"

#include <memory>
#include <string>

namespace regsniper {

class ExclusiveLockFile {
public:
    explicit ExclusiveLockFile(LockedFileHandle handle) : handle_(handle) {}
    ~ExclusiveLockFile() { CloseLockedFile(handle_); } // gives the lock back
    ExclusiveLockFile(const ExclusiveLockFile&) = delete;
    ExclusiveLockFile& operator=(const ExclusiveLockFile&) = delete;

private:
    LockedFileHandle handle_;
};

enum class LockTry {
    Taken,
    Busy,   // another holder has it (in this process too: each take is a holder of its own)
    Failed, // the file could not be made or opened; the error says why
};

// Opens (or makes, owner-only) `path` and takes its lock when free; the lock is in `lock` when
// Taken. A symbolic link in its place is refused, never followed.
inline LockTry TryLockFile(const std::string& path, std::unique_ptr<ExclusiveLockFile>& lock,
                           std::string& error) {
    const LockedFileHandle file = OpenLockedFile(path, error, LockWait::Never);
    if (file == kBusyLockedFile) {
        return LockTry::Busy;
    }
    if (file == kNoLockedFile) {
        return LockTry::Failed;
    }
    lock = std::make_unique<ExclusiveLockFile>(file);
    return LockTry::Taken;
}

} // namespace regsniper
