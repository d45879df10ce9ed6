#include "support/FileModes.h"

#include <sys/stat.h>

namespace regsniper::test {

std::optional<unsigned> PermissionBits(const std::filesystem::path& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return info.st_mode & 0777;
}

bool MakeFifo(const std::filesystem::path& path) {
    return mkfifo(path.c_str(), 0600) == 0;
}

} // namespace regsniper::test
