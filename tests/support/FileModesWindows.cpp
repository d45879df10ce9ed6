#include "support/FileModes.h"

namespace regsniper::test {

std::optional<unsigned> PermissionBits(const std::filesystem::path&) {
    return std::nullopt;
}

bool MakeFifo(const std::filesystem::path&) {
    return false;
}

} // namespace regsniper::test
