#include "core/platform/ProgramFolders.h"

namespace fs = std::filesystem;

namespace regsniper {

fs::path UserWorkDir(const char* xdgDataHome, const char* home) {
    if (xdgDataHome != nullptr && fs::path(xdgDataHome).is_absolute()) {
        return fs::path(xdgDataHome) / "regsniper";
    }
    if (home == nullptr || *home == '\0') {
        return {};
    }
    return fs::path(home) / ".local" / "share" / "regsniper";
}

} // namespace regsniper
