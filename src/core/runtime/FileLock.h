// An exclusive lock on a lock file beside a stored file, held by one editor at a time across
// processes and across the threads of this one. A thread that already holds the lock of
// a file may take it again (a command that holds it from load to save, and the save itself).
#pragma once
#include <memory>
#include <string>

namespace regsniper {

class FileLock {
public:
    // Waits until `guarded` + ".lock" is ours. The lock file is made (mode 0600) when missing and
    // stays; a symbolic link in its place is refused, never followed.
    explicit FileLock(const std::string& guarded);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // False when the lock file could not be opened or locked; Error() then says why (with the
    // path), and nothing is held.
    bool Held() const { return entry_ != nullptr; }
    const std::string& Error() const { return error_; }

    struct Entry;

private:
    std::shared_ptr<Entry> entry_;
    std::string error_;
};

// The name of the lock file of `guarded`.
std::string LockFileOf(const std::string& guarded);

} // namespace regsniper
