#include "core/platform/OwnerOnlyFile.h"

#include "core/runtime/UniqueFd.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace regsniper {

namespace {

constexpr mode_t kOthersRights = S_IRWXG | S_IRWXO;

bool Tighten(int fd, const std::string& path, std::string& error) {
    struct stat info {};
    if (fstat(fd, &info) != 0 || ((info.st_mode & kOthersRights) != 0 &&
                                  fchmod(fd, info.st_mode & 07777 & ~kOthersRights) != 0)) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace

bool MakeOwnerOnly(const std::string& path, WhenMissing missing, std::string& error) {
    // Opened without write access: a read-only file is tightened just the same. Non-blocking,
    // so a FIFO planted under the name cannot hold the program.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY |
                      (missing == WhenMissing::Create ? O_CREAT : 0);
    UniqueFd file(::open(path.c_str(), flags, 0600));
    if (file.Get() < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    if (!Tighten(file.Get(), path, error)) {
        return false;
    }
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const std::string side = path + suffix;
        UniqueFd sideFile(::open(side.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
        if (sideFile.Get() >= 0 && !Tighten(sideFile.Get(), side, error)) {
            return false;
        }
    }
    return true;
}

} // namespace regsniper
