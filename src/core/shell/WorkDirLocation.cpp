#include "core/shell/WorkDirLocation.h"

#include "core/interfaces/ConfigFile.h"
#include "core/interfaces/ConfigText.h"
#include "core/platform/FileIo.h"
#include "core/runtime/Messages.h"
#include "core/settings/Settings.h"

#include <array>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace regsniper {

fs::path InstalledSharedDir(const fs::path& executable) {
    const fs::path shared = SharedFolderCandidate(executable);
    std::error_code error;
    return !shared.empty() && fs::is_regular_file(shared / kSettingsFileName, error) ? shared
                                                                                     : fs::path();
}

namespace {

// What of a shared folder a working directory gets: the settings database, the skins and the
// RDAP bootstrap copy. On Windows the shared folder is the program's own, with the programs and
// their libraries beside these: those stay where they are.
const std::array<fs::path, 3> kShippedEntries{kSettingsFileName, "skin", "rdap"};

// Copies what of `from` (a file or a folder, recursively) is missing at `to`; files already there
// stay. Entry by entry: MinGW's recursive fs::copy refuses a folder that exists.
void CopyMissing(const fs::path& from, const fs::path& to, std::error_code& code) {
    if (!fs::is_directory(from, code)) {
        if (!code && !fs::exists(to, code)) {
            fs::copy_file(from, to, code);
        }
        return;
    }
    fs::create_directories(to, code);
    for (fs::directory_iterator it(from, code), end; !code && it != end; it.increment(code)) {
        CopyMissing(it->path(), to / it->path().filename(), code);
    }
}

} // namespace

bool PrepareUserWorkDir(const fs::path& dir, const fs::path& sharedDir, std::string& error) {
    std::error_code code;
    // The folder will hold the user's registrar accounts: nobody else may look in.
    if (fs::create_directories(dir, code)) {
        fs::permissions(dir, fs::perms::owner_all, code);
    }
    for (const fs::path& shipped : kShippedEntries) {
        if (!code && !sharedDir.empty() && fs::exists(sharedDir / shipped, code)) {
            CopyMissing(sharedDir / shipped, dir / shipped, code);
        }
    }
    if (code) {
        error = dir.string() + ": " + code.message();
        return false;
    }
    const fs::path config = dir / kConfigFileName;
    if (fs::exists(config, code)) {
        return true;
    }
    if (!WriteFileAtomically(config.string(), WriteConfigText({}, 0), error)) {
        error = config.string() + ": " + error;
        return false;
    }
    return true;
}

namespace {

fs::path OwnSharedDir() {
    const fs::path self = OwnProgramFile();
    return self.empty() ? fs::path() : InstalledSharedDir(self);
}

// A folder named by the user that holds no settings database yet is set up as a first start sets
// up the user's folder: from the install's shared folder, or, for a program that runs where its
// own files are (a build tree, an unpacked copy), with the settings database and skins of the
// current directory. The user's own files there (system.xml, history.db) stay where they are.
std::string PrepareChosenWorkDir(const std::string& chosen) {
    const fs::path dir = fs::absolute(chosen);
    std::error_code code;
    if (fs::is_regular_file(dir / kSettingsFileName, code)) {
        return dir.string();
    }
    const fs::path shared = OwnSharedDir();
    std::string error;
    if (!PrepareUserWorkDir(dir, shared, error)) {
        throw std::runtime_error(error);
    }
    if (shared.empty()) {
        for (const fs::path& shipped : kShippedEntries) {
            if (fs::exists(shipped, code)) {
                CopyMissing(shipped, dir / shipped, code);
            }
            if (code) {
                throw std::runtime_error((dir / shipped).string() + ": " + code.message());
            }
        }
    }
    return dir.string();
}

} // namespace

std::string ResolveWorkDir(const std::string& chosen) {
    if (!chosen.empty()) {
        return PrepareChosenWorkDir(chosen);
    }
    const fs::path shared = OwnSharedDir();
    if (shared.empty()) {
        return {};
    }
    std::string why;
    const fs::path dir = UserDataFolder(why);
    if (dir.empty()) {
        throw std::runtime_error("no working directory: " + why + " (use --workdir)");
    }
    std::string error;
    if (!PrepareUserWorkDir(dir, shared, error)) {
        throw std::runtime_error(error);
    }
    return dir.string();
}

bool EnterWorkDir(const std::string& chosen) {
    try {
        const std::string dir = ResolveWorkDir(chosen);
        std::string error;
        if (!dir.empty() && !ChangeDirectory(dir, error)) {
            throw std::runtime_error(error);
        }
        return true;
    } catch (const std::runtime_error& error) {
        ShowMessage(error.what());
        return false;
    }
}

} // namespace regsniper
