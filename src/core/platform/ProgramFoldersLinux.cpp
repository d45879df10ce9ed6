#include "core/platform/ProgramFolders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace regsniper {

fs::path OwnProgramFile() {
    std::error_code code;
    const fs::path self = fs::read_symlink("/proc/self/exe", code);
    return code ? fs::path() : self;
}

fs::path SharedFolderCandidate(const fs::path& executable) {
    return executable.parent_path().parent_path() / "share" / "regsniper";
}

fs::path UserDataFolder(std::string& why) {
    const fs::path dir = UserWorkDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (dir.empty()) {
        why = "HOME is not set";
    }
    return dir;
}

std::string CurrentFolder() {
    std::error_code error;
    std::string dir = fs::current_path(error).string();
    return error ? std::string() : dir;
}

bool ChangeDirectory(const std::string& dir, std::string& error) {
    if (chdir(dir.c_str()) != 0) {
        error = dir + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace regsniper
