// Two editors of system.xml (the desktop, a command, another desktop) meet on the file: what one
// of them saves is merged into what the file holds now, against what the file held when that
// editor last loaded or saved it, so that neither loses what the other wrote.
#pragma once
#include "core/interfaces/ApiInfo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace regsniper {

// What the file was when this program last read or wrote it: its size, change time and digest,
// and the interfaces it held then.
struct ConfigSnapshot {
    bool Known = false;   // false: never loaded (a save then writes what it has, as it always did)
    bool Present = false; // the file existed
    int64_t Size = 0;
    int64_t ChangedNs = 0;
    std::string Digest;
    ApiList Interfaces;
    int32_t SkinIndex = 0;

    // Same file as `other`: size, change time and digest all agree (both missing counts too).
    bool SameFileAs(const ConfigSnapshot& other) const;
};

struct MergedConfig {
    ApiList Interfaces;
    int32_t SkinIndex = 0;
    // Interfaces both sides changed differently: ours is kept, theirs is gone.
    std::vector<std::string> Conflicts;
};

// Our changes against `base` (interfaces added, changed and deleted, by name; the skin) applied
// to `theirs`, the file as it is now. An interface only we changed takes our version; one only
// they changed keeps theirs; one we deleted goes unless they changed it; ours that is new is
// appended in our order. Where both changed the same interface differently, ours wins and its
// name is in Conflicts.
MergedConfig MergeInterfaceEdits(const ConfigSnapshot& base, const ApiList& theirs,
                                 int32_t theirSkin, const ApiList& ours, int32_t ourSkin);

} // namespace regsniper
