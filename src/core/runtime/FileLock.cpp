#include "core/runtime/FileLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

namespace regsniper {

// One per lock file in this process: the threads take turns on `Turn`; the owner's first hold
// opens and flocks the file, its last closes it.
struct FileLock::Entry {
    std::recursive_mutex Turn;
    int Fd = -1;
    int Depth = 0;
};

namespace {

std::mutex entriesLock;
std::map<std::string, std::weak_ptr<FileLock::Entry>> entries;

std::shared_ptr<FileLock::Entry> EntryFor(const std::string& lockFile) {
    std::lock_guard lock(entriesLock);
    auto& slot = entries[lockFile];
    auto entry = slot.lock();
    if (entry == nullptr) {
        entry = std::make_shared<FileLock::Entry>();
        slot = entry;
    }
    return entry;
}

int OpenLocked(const std::string& lockFile, std::string& error) {
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = lockFile + ": " + std::strerror(errno);
        return -1;
    }
    int locked;
    while ((locked = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
        error = lockFile + ": " + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::string LockFileOf(const std::string& guarded) {
    return guarded + ".lock";
}

FileLock::FileLock(const std::string& guarded) {
    const std::string lockFile = LockFileOf(guarded);
    auto entry = EntryFor(lockFile);
    entry->Turn.lock();
    if (entry->Depth == 0) {
        entry->Fd = OpenLocked(lockFile, error_);
        if (entry->Fd < 0) {
            entry->Turn.unlock();
            return;
        }
    }
    ++entry->Depth;
    entry_ = std::move(entry);
}

FileLock::~FileLock() {
    if (entry_ == nullptr) {
        return;
    }
    if (--entry_->Depth == 0) {
        ::close(entry_->Fd); // releases the flock
        entry_->Fd = -1;
    }
    entry_->Turn.unlock();
}

} // namespace regsniper
