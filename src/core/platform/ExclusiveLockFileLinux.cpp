#include "core/platform/ExclusiveLockFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace regsniper {

ExclusiveLockFile::~ExclusiveLockFile() {
    ::close(static_cast<int>(handle_)); // releases the flock
}

LockTry TryLockFile(const std::string& path, std::unique_ptr<ExclusiveLockFile>& lock,
                    std::string& error) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return LockTry::Failed;
    }
    int locked;
    while ((locked = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
        const int cause = errno;
        ::close(fd);
        if (cause == EWOULDBLOCK) {
            return LockTry::Busy;
        }
        error = path + ": " + std::strerror(cause);
        return LockTry::Failed;
    }
    lock = std::make_unique<ExclusiveLockFile>(fd);
    return LockTry::Taken;
}

} // namespace regsniper
