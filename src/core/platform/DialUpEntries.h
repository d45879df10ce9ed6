// The system's dial-up (ADSL) entries: the PPP peers on Linux (the files pppd calls by name), the
// RAS phone book's entries on Windows.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace regsniper {

// Where Linux keeps the PPP peers.
inline const std::filesystem::path kPppPeersDir = "/etc/ppp/peers";

// The entries' names, in no particular order; nothing when they cannot be read. On Linux the
// regular files of `peersDir` but editor backups and hidden files; on Windows the phone book's
// entries (`peersDir` is not used there).
std::optional<std::vector<std::string>> DialUpEntryNames(const std::filesystem::path& peersDir);

// Whether the entries are the files of `peersDir` (Linux) rather than the system's own book.
bool DialUpEntriesAreFiles();

} // namespace regsniper
