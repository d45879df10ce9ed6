#include "core/watch/WatchOwnerLock.h"

#include "core/platform/ExclusiveLockFile.h"
#include "core/platform/OwnerOnlyFile.h"

#include <mutex>
#include <set>

namespace regsniper {

namespace {

std::string LockPath(const std::string& workDir) {
    return workDir + "/" + kWatchLockFileName;
}

// The working directories whose lock this process holds: asking about one of them must not
// take the file's lock a second time (that would look like another owner).
std::mutex heldLock;
std::set<std::string> heldHere;

} // namespace

struct WatchOwnerLock::Held {
    std::string WorkDir;
    std::unique_ptr<ExclusiveLockFile> File;
    ~Held() {
        std::lock_guard lock(heldLock);
        heldHere.erase(WorkDir);
    }
};

WatchOwnerLock::WatchOwnerLock(std::unique_ptr<Held> held) : held_(std::move(held)) {}
WatchOwnerLock::~WatchOwnerLock() = default;

std::unique_ptr<WatchOwnerLock> WatchOwnerLock::Take(const std::string& workDir, std::string& error,
                                                     bool& owned) {
    std::lock_guard lock(heldLock);
    owned = true;
    if (heldHere.contains(workDir)) {
        error = "the watcher of " + workDir + " runs already in this process";
        return nullptr;
    }
    std::unique_ptr<ExclusiveLockFile> file;
    const std::string path = LockPath(workDir);
    switch (TryLockFile(path, file, error)) {
    case LockTry::Taken:
        break;
    case LockTry::Busy:
        error = "another process runs the watcher of " + workDir + " (" + path + ")";
        return nullptr;
    case LockTry::Failed:
        owned = false;
        return nullptr;
    }
    if (!MakeOwnerOnly(path, WhenMissing::Fail, error)) {
        owned = false;
        return nullptr;
    }
    owned = false;
    heldHere.insert(workDir);
    auto held = std::make_unique<Held>();
    held->WorkDir = workDir;
    held->File = std::move(file);
    return std::unique_ptr<WatchOwnerLock>(new WatchOwnerLock(std::move(held)));
}

bool WatcherOwnedElsewhere(const std::string& workDir) {
    std::lock_guard lock(heldLock);
    if (heldHere.contains(workDir)) {
        return false;
    }
    std::unique_ptr<ExclusiveLockFile> probe;
    std::string error;
    return TryLockFile(LockPath(workDir), probe, error) == LockTry::Busy;
}

} // namespace regsniper
