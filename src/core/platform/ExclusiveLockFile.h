// A lock file that one process at a time holds, taken without waiting: the lock goes back when
// the holder closes it or its process ends in any way, so a crash never leaves it taken.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace regsniper {

class ExclusiveLockFile {
public:
    explicit ExclusiveLockFile(intptr_t handle) : handle_(handle) {}
    ~ExclusiveLockFile(); // gives the lock back
    ExclusiveLockFile(const ExclusiveLockFile&) = delete;
    ExclusiveLockFile& operator=(const ExclusiveLockFile&) = delete;

private:
    intptr_t handle_;
};

enum class LockTry {
    Taken,
    Busy,   // another holder has it (in this process too: each take is a holder of its own)
    Failed, // the file could not be made or opened; the error says why
};

// Opens (or makes, owner-only) `path` and takes its lock when free; the lock is in `lock` when
// Taken. A symbolic link in its place is refused, never followed.
LockTry TryLockFile(const std::string& path, std::unique_ptr<ExclusiveLockFile>& lock,
                    std::string& error);

} // namespace regsniper
