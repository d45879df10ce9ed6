#include "core/platform/LockedFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace regsniper {

LockedFileHandle OpenLockedFile(const std::string& path, std::string& error, LockWait wait) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return kNoLockedFile;
    }
    int locked;
    const int how = wait == LockWait::Never ? LOCK_EX | LOCK_NB : LOCK_EX;
    while ((locked = flock(fd, how)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
        const int cause = errno;
        ::close(fd);
        if (cause == EWOULDBLOCK) {
            return kBusyLockedFile;
        }
        error = path + ": " + std::strerror(cause);
        return kNoLockedFile;
    }
    return fd;
}

void CloseLockedFile(LockedFileHandle file) {
    ::close(static_cast<int>(file)); // releases the flock
}

} // namespace regsniper
