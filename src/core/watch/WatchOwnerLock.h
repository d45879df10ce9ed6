// One owner of a working directory's watcher at a time, across processes: the owner holds an
// exclusive lock on watch.lock for as long as its watcher runs; the system releases it when the
// process ends, however it ends (kill -9 included), so a stale lock never blocks a restart.
#pragma once
#include <memory>
#include <string>

namespace regsniper {

inline constexpr const char* kWatchLockFileName = "watch.lock";

class WatchOwnerLock {
public:
    ~WatchOwnerLock();
    WatchOwnerLock(const WatchOwnerLock&) = delete;
    WatchOwnerLock& operator=(const WatchOwnerLock&) = delete;

    // The lock of `workDir` when no one else holds it; null with `error` set otherwise, and
    // `owned` true when that is because another owner (another process, or another watcher of
    // this one) holds it. Never waits.
    static std::unique_ptr<WatchOwnerLock> Take(const std::string& workDir, std::string& error,
                                                bool& owned);

    struct Held;

private:
    explicit WatchOwnerLock(std::unique_ptr<Held> held);
    std::unique_ptr<Held> held_;
};

// Whether another process owns the watcher of `workDir` now (this process's own lock does not
// count).
bool WatcherOwnedElsewhere(const std::string& workDir);

} // namespace regsniper
