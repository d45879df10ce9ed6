#include "core/platform/DialUpEntries.h"

namespace regsniper {

std::optional<std::vector<std::string>> DialUpEntryNames(const std::filesystem::path& peersDir) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(peersDir, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        // Editor backups and hidden files are not peers pppd would be asked to call.
        if (name.starts_with('.') || name.ends_with('~') || !it->is_regular_file(error)) {
            continue;
        }
        names.push_back(name);
    }
    if (error) {
        return std::nullopt;
    }
    return names;
}

bool DialUpEntriesAreFiles() {
    return true;
}

} // namespace regsniper
