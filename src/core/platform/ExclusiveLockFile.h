// Stand-in for the platform lock file until the watcher core lands with it.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
namespace regsniper {
class ExclusiveLockFile {
public:
    explicit ExclusiveLockFile(intptr_t handle) : handle_(handle) {}
    ~ExclusiveLockFile();
    ExclusiveLockFile(const ExclusiveLockFile&) = delete;
    ExclusiveLockFile& operator=(const ExclusiveLockFile&) = delete;

private:
    intptr_t handle_;
};
enum class LockTry { Taken, Busy, Failed };
LockTry TryLockFile(const std::string& path, std::unique_ptr<ExclusiveLockFile>& lock,
                    std::string& error);
} // namespace regsniper
