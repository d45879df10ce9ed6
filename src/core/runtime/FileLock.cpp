#include "core/runtime/FileLock.h"

#include "core/platform/LockedFile.h"

#include <map>
#include <mutex>

namespace regsniper {

// One per lock file in this process: the threads take turns on `Turn`; the owner's first hold
// opens and locks the file, its last closes it.
struct FileLock::Entry {
    std::recursive_mutex Turn;
    LockedFileHandle File = kNoLockedFile;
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

} // namespace

std::string LockFileOf(const std::string& guarded) {
    return guarded + ".lock";
}

FileLock::FileLock(const std::string& guarded) {
    const std::string lockFile = LockFileOf(guarded);
    auto entry = EntryFor(lockFile);
    entry->Turn.lock();
    if (entry->Depth == 0) {
        entry->File = OpenLockedFile(lockFile, error_);
        if (entry->File == kNoLockedFile) {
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
        CloseLockedFile(entry_->File);
        entry_->File = kNoLockedFile;
    }
    entry_->Turn.unlock();
}

} // namespace regsniper
