// A lock file held exclusively across processes: opened (made owner-only when missing, never
// through a symbolic link) and locked, waiting for another holder; closing it releases the lock.
#pragma once
#include <cstdint>
#include <string>

namespace regsniper {

// The open, locked file, or kNoLockedFile with `error` saying why (with the path).
using LockedFileHandle = intptr_t;
constexpr LockedFileHandle kNoLockedFile = -1;

LockedFileHandle OpenLockedFile(const std::string& path, std::string& error);
void CloseLockedFile(LockedFileHandle file);

} // namespace regsniper
