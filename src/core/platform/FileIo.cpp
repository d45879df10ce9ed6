#include "core/platform/FileIo.h"

#include "core/platform/FileDescriptors.h"

#include <cerrno>

namespace regsniper {

std::optional<std::string> ReadToEnd(int fd, size_t maxBytes) {
    std::string bytes;
    char buffer[65536];
    while (true) {
        const long got = ReadSome(fd, buffer, sizeof buffer);
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            return bytes;
        }
        if (static_cast<size_t>(got) > maxBytes - bytes.size()) {
            errno = EFBIG;
            return std::nullopt;
        }
        bytes.append(buffer, static_cast<size_t>(got));
    }
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    const int fd = OpenForReading(path);
    if (fd < 0) {
        return std::nullopt;
    }
    auto bytes = ReadToEnd(fd);
    const int savedErrno = errno;
    CloseDescriptor(fd);
    errno = savedErrno;
    return bytes;
}

} // namespace regsniper
