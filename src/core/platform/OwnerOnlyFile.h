// Files that may hold a secret (API keys, webhook tokens, what was bought) are readable and
// writable by their owner alone. Every store of the working directory calls this when it opens
// its file, so a file made before, or copied in with looser rights, is tightened too.
#pragma once
#include <string>

namespace regsniper {

enum class WhenMissing { Create, Fail };

// Takes the group's and others' rights off `path` (what the owner has is kept, so a file the
// user made read-only stays read-only), and off the journal files an SQLite database keeps
// beside it (-journal, -wal, -shm) where they exist. A missing file is made empty with mode
// 0600 when `missing` says Create; with Fail it is an error. False with the system's reason
// (and the path) in `error`.
bool MakeOwnerOnly(const std::string& path, WhenMissing missing, std::string& error);

} // namespace regsniper
