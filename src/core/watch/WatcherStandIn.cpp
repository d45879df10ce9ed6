// Stand-in for the watcher core (Watcher, the owner lock, the status file) until it lands: a
// watcher that never starts, the lock by flock, the status kept in memory.
#include "core/platform/ExclusiveLockFile.h"
#include "core/watch/WatchOwnerLock.h"
#include "core/watch/WatchStatusFile.h"
#include "core/watch/Watcher.h"

#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

namespace regsniper {
struct Watcher::Loop {};
Watcher::Watcher(AppState& state, WatcherOptions options) : state_(state), options_(options) {}
Watcher::~Watcher() = default;
// Refuses every start, so loop_ stays null and Running and Snapshot have nothing to report.
WatcherStart Watcher::Start(std::string& error) {
    error = "stand-in";
    return WatcherStart::NoStore;
}
void Watcher::Stop() {}
bool Watcher::Running() const {
    return false;
}
WatchSnapshot Watcher::Snapshot() const {
    return {};
}
void Watcher::OnChange(std::function<void()> changed) {
    changed_ = std::move(changed);
}

// Closing the descriptor is what gives the flock back.
ExclusiveLockFile::~ExclusiveLockFile() {
    ::close(static_cast<int>(handle_));
}
LockTry TryLockFile(const std::string& path, std::unique_ptr<ExclusiveLockFile>& lock,
                    std::string& error) {
    // O_CLOEXEC keeps a program started by exec from inheriting the descriptor, which would hold
    // the lock beyond this object's life.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "open";
        return LockTry::Failed;
    }
    // LOCK_NB makes a held lock answer at once instead of blocking. flock belongs to the open
    // file, so a second call in the same process is refused too.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return LockTry::Busy;
    }
    lock = std::make_unique<ExclusiveLockFile>(fd);
    return LockTry::Taken;
}
// Probes by trying to take the lock; when it was free, it is released again as `lock` goes out of
// scope.
bool WatcherOwnedElsewhere(const std::string& workDir) {
    std::unique_ptr<ExclusiveLockFile> lock;
    std::string error;
    return TryLockFile(workDir + "/watch.lock", lock, error) == LockTry::Busy;
}
namespace {
std::mutex m;
// Last snapshot written per path, kept for this process and touched under the mutex.
std::map<std::string, WatchSnapshot> files;
} // namespace
bool WriteWatchStatus(const std::string& path, const WatchSnapshot& snapshot, std::string&) {
    std::lock_guard l(m);
    files[path] = snapshot;
    return true;
}
std::optional<WatchSnapshot> ReadWatchStatus(const std::string& path) {
    std::lock_guard l(m);
    auto f = files.find(path);
    if (f == files.end())
        return std::nullopt;
    return f->second;
}
} // namespace regsniper
