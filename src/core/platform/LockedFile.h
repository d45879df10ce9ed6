// A lock file held exclusively across processes: opened (made owner-only when missing, never
// through a symbolic link) and locked, waiting for another holder or not; closing it releases the
// lock, and so does the end of its process in any way, so a crash never leaves it taken.
#pragma once
#include <cstdint>
#include <string>

namespace regsniper {

// The open, locked file; kNoLockedFile with `error` saying why (with the path); kBusyLockedFile
// when the lock is not waited for and another holder has it (in this process too: each open is a
// holder of its own).
using LockedFileHandle = intptr_t;
constexpr LockedFileHandle kNoLockedFile = -1;
constexpr LockedFileHandle kBusyLockedFile = -2;

enum class LockWait { UntilFree, Never };

LockedFileHandle OpenLockedFile(const std::string& path, std::string& error,
                                LockWait wait = LockWait::UntilFree);
void CloseLockedFile(LockedFileHandle file);

} // namespace regsniper
