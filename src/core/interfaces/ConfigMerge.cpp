#include "core/interfaces/ConfigMerge.h"

#include <algorithm>

namespace regsniper {

namespace {

const ApiInfo* Named(const ApiList& list, const std::string& name) {
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&](const ApiInfo& api) { return api.InterFaceName == name; });
    return it == list.end() ? nullptr : &*it;
}

} // namespace

bool ConfigSnapshot::SameFileAs(const ConfigSnapshot& other) const {
    if (!Present || !other.Present) {
        return Present == other.Present;
    }
    return Size == other.Size && ChangedNs == other.ChangedNs && Digest == other.Digest;
}

MergedConfig MergeInterfaceEdits(const ConfigSnapshot& base, const ApiList& theirs,
                                 int32_t theirSkin, const ApiList& ours, int32_t ourSkin) {
    MergedConfig merged{theirs, ourSkin != base.SkinIndex ? ourSkin : theirSkin, {}};
    ApiList& result = merged.Interfaces;
    // Deleted by us: gone, unless they changed it meanwhile.
    for (const ApiInfo& old : base.Interfaces) {
        if (Named(ours, old.InterFaceName) == nullptr) {
            std::erase_if(result, [&](const ApiInfo& api) { return api == old; });
        }
    }
    for (const ApiInfo& mine : ours) {
        const ApiInfo* old = Named(base.Interfaces, mine.InterFaceName);
        if (old != nullptr && *old == mine) {
            continue; // untouched by us: theirs stands, whatever it is
        }
        const auto present = std::find_if(result.begin(), result.end(), [&](const ApiInfo& api) {
            return api.InterFaceName == mine.InterFaceName;
        });
        if (present == result.end()) {
            result.push_back(mine);
            continue;
        }
        const bool theyChangedIt = old == nullptr ? *present != mine : *present != *old;
        if (theyChangedIt && *present != mine) {
            merged.Conflicts.push_back(mine.InterFaceName);
        }
        *present = mine;
    }
    return merged;
}

} // namespace regsniper
