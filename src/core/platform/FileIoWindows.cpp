#include "core/platform/FileIo.h"

#include "core/platform/FileDescriptors.h"
#include "core/platform/SystemError.h"
#include "core/platform/UserOnlyAcl.h"
#include "core/platform/Utf16.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <random>

namespace regsniper {

namespace {

constexpr const char* kTemporarySuffix = ".tmp-";
constexpr size_t kTemporaryTagLength = 6;

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) {
        return ".";
    }
    return path.substr(0, slash == 0 ? 1 : slash);
}

std::string RandomTag() {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
    std::string tag;
    for (size_t i = 0; i < kTemporaryTagLength; ++i) {
        tag += kLetters[pick(random)];
    }
    return tag;
}

bool WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) {
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

// A fresh temporary file beside `target`, open without sharing: while the save holds it,
// RemoveStaleTemporaries cannot open it and leaves it alone.
HANDLE CreateTemporary(const std::string& target, std::string& temporary) {
    for (int tries = 0; tries < 100; ++tries) {
        temporary = target + kTemporarySuffix + RandomTag();
        HANDLE file = CreateFileW(WideFromUtf8(temporary).c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) {
            return file;
        }
    }
    return INVALID_HANDLE_VALUE;
}

} // namespace

// A folder cannot be opened as a file here; it is said as on Linux (EISDIR), not as a refusal.
int OpenForReading(const std::string& path) {
    const std::wstring wide = WideFromUtf8(path);
    const int fd = _wopen(wide.c_str(), _O_RDONLY | _O_BINARY);
    if (fd < 0 && errno == EACCES) {
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            errno = EISDIR;
        }
    }
    return fd;
}

// Windows has no FIFOs a file name could open.
int OpenWithoutWaiting(const std::string& path) {
    return OpenForReading(path);
}

long ReadSome(int fd, char* buffer, size_t size) {
    return _read(fd, buffer, static_cast<unsigned>(std::min<size_t>(size, 1u << 30)));
}

void CloseDescriptor(int fd) {
    _close(fd);
}

// The temporary file gets the user-only rights before its first byte, and MoveFileExW carries
// them over to the target, as the POSIX save leaves its files with mode 0600. A link in `path`'s
// place is replaced by the file either way: Windows saves replace the name they are given.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& error,
                         AtLink) {
    std::string temporary;
    HANDLE file = CreateTemporary(path, temporary);
    if (file == INVALID_HANDLE_VALUE) {
        error = SystemErrorText(GetLastError());
        return false;
    }
    const std::wstring wideTemporary = WideFromUtf8(temporary);
    DWORD failure = RestrictToUser(wideTemporary);
    if (failure == ERROR_SUCCESS && !(WriteAll(file, bytes) && FlushFileBuffers(file))) {
        failure = GetLastError();
    }
    if (!CloseHandle(file) && failure == ERROR_SUCCESS) {
        failure = GetLastError();
    }
    if (failure == ERROR_SUCCESS &&
        !MoveFileExW(wideTemporary.c_str(), WideFromUtf8(path).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        failure = GetLastError();
    }
    if (failure != ERROR_SUCCESS) {
        DeleteFileW(wideTemporary.c_str());
        error = SystemErrorText(failure);
        return false;
    }
    return true;
}

void RemoveStaleTemporaries(const std::string& path) {
    const std::string folder = FolderOf(path);
    const std::string prefix = path.substr(path.find_last_of("/\\") + 1) + kTemporarySuffix;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(WideFromUtf8(folder + "\\" + prefix + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        const std::string name = Utf8FromWide(found.cFileName);
        if (name.size() != prefix.size() + kTemporaryTagLength) {
            continue;
        }
        // A save in progress holds the file unshared, so this open fails on it; a crashed one
        // holds nothing, and its file goes when the handle closes.
        HANDLE stale = CreateFileW(WideFromUtf8(folder + "\\" + name).c_str(), DELETE, 0, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (stale != INVALID_HANDLE_VALUE) {
            CloseHandle(stale);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

bool IsWriteProtected(const std::string& path) {
    const std::wstring wide = WideFromUtf8(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return false;
    }
    return (attributes & FILE_ATTRIBUTE_READONLY) != 0 || _waccess(wide.c_str(), 2) != 0;
}

} // namespace regsniper
