#include "core/platform/FileIo.h"

#include "core/platform/FileDescriptors.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace regsniper {

namespace {

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// The rename itself is only durable once the folder's entry is on the disk.
void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

constexpr const char* kTemporarySuffix = ".tmp-";

// Where a save lands: through a symbolic link to the file it names, so the link stays a link.
std::string ResolvedTarget(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
        return path;
    }
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        return path; // a dangling link is replaced as before
    }
    std::string target = resolved;
    free(resolved);
    return target;
}

} // namespace

int OpenForReading(const std::string& path) {
    return open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

int OpenWithoutWaiting(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    return fd;
}

long ReadSome(int fd, char* buffer, size_t size) {
    ssize_t got;
    do {
        got = read(fd, buffer, size);
    } while (got < 0 && errno == EINTR);
    return static_cast<long>(got);
}

void CloseDescriptor(int fd) {
    close(fd);
}

namespace {

// A fresh temporary file beside `target`, created 0600 and locked. Between its creation and the
// lock another process's RemoveStaleTemporaries may take it for a crashed save's and delete it:
// a locked file whose name no longer leads to it is given up and another one made.
int CreateLockedTemporary(const std::string& target, std::string& temporary) {
    constexpr int kTries = 100;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        temporary = target + kTemporarySuffix + "XXXXXX";
        const int fd = mkstemp(temporary.data());
        if (fd < 0) {
            return -1;
        }
        flock(fd, LOCK_EX);
        struct stat opened {};
        struct stat named {};
        if (fstat(fd, &opened) == 0 && lstat(temporary.c_str(), &named) == 0 &&
            opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
            return fd;
        }
        close(fd);
    }
    errno = EAGAIN;
    return -1;
}

} // namespace

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& error,
                         AtLink atLink) {
    const std::string target = atLink == AtLink::WriteTarget ? ResolvedTarget(path) : path;
    std::string temporary;
    // Locked until the rename is done: RemoveStaleTemporaries leaves a locked file alone.
    const int fd = CreateLockedTemporary(target, temporary);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    bool ok = WriteAll(fd, bytes) && fsync(fd) == 0;
    int savedErrno = errno;
    if (ok && rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        unlink(temporary.c_str());
        error = std::strerror(savedErrno);
        return false;
    }
    SyncFolder(FolderOf(target));
    return true;
}

void RemoveStaleTemporaries(const std::string& path) {
    const std::string target = ResolvedTarget(path);
    const std::string folder = FolderOf(target);
    const std::string prefix = target.substr(target.rfind('/') + 1) + kTemporarySuffix;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() != prefix.size() + 6 || name.substr(0, prefix.size()) != prefix) {
            continue;
        }
        const std::string stale = folder + "/" + std::string(name);
        const int fd = open(stale.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        // A save in progress in another process holds the lock; a crashed one holds nothing.
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            unlink(stale.c_str());
        }
        close(fd);
    }
    closedir(dir);
}

bool IsWriteProtected(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return false;
    }
    // The permission bits are checked too, because access() grants root everything.
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(path.c_str(), W_OK) != 0;
}

} // namespace regsniper
