// The parts of file handling only some systems have: permission bits and FIFOs. Windows has
// neither (its owner-only files are a DACL of the user alone), so checks of them are passed over
// there.
#pragma once
#include <filesystem>
#include <optional>

namespace regsniper::test {

// The permission bits of `path` (mode & 0777); nothing where files have none, or when it cannot
// be read.
std::optional<unsigned> PermissionBits(const std::filesystem::path& path);

// Makes a FIFO at `path` (mode 0600); false where the system has none.
bool MakeFifo(const std::filesystem::path& path);

} // namespace regsniper::test
