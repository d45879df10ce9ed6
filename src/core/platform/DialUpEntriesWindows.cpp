#include "core/platform/DialUpEntries.h"

#include "core/platform/Utf16.h"

#include <windows.h>

#include <ras.h>
#include <raserror.h>

namespace regsniper {

std::optional<std::vector<std::string>> DialUpEntryNames(const std::filesystem::path&) {
    // The first call says how much room the entries take; the second fills it.
    RASENTRYNAMEW blank{};
    blank.dwSize = sizeof(RASENTRYNAMEW);
    std::vector<RASENTRYNAMEW> entries(1, blank);
    DWORD bytes = sizeof(RASENTRYNAMEW);
    DWORD count = 0;
    DWORD result = RasEnumEntriesW(nullptr, nullptr, entries.data(), &bytes, &count);
    if (result == ERROR_BUFFER_TOO_SMALL) {
        entries.assign(bytes / sizeof(RASENTRYNAMEW) + 1, blank);
        bytes = static_cast<DWORD>(entries.size() * sizeof(RASENTRYNAMEW));
        result = RasEnumEntriesW(nullptr, nullptr, entries.data(), &bytes, &count);
    }
    if (result != ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (DWORD i = 0; i < count; ++i) {
        names.push_back(Utf8FromWide(entries[i].szEntryName));
    }
    return names;
}

bool DialUpEntriesAreFiles() {
    return false;
}

} // namespace regsniper
