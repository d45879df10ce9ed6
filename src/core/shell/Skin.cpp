#include "core/shell/Skin.h"

#include "core/interfaces/ConfigFile.h"

namespace regsniper {

namespace {
constexpr size_t kSkinPosition = 20;
// The values system.xml has always held for "skin attached at start-up" and "skin re-chosen".
constexpr int32_t kSkinAttachedIndex = 292;
constexpr int32_t kSkinChangedIndex = 293;
} // namespace

std::string SkinPath(const AppState& state) {
    return "skin/" + state.SkinFiles[kSkinPosition];
}

void ApplySkin(AppState& state, const SkinAttacher& attach) {
    const int32_t applied = state.SkinApplyCount;
    state.SkinIndex = kSkinAttachedIndex;
    if (applied < 1) {
        state.SkinApplyCount = applied + 1;
        attach(SkinPath(state));
        return;
    }
    state.SkinIndex = kSkinChangedIndex;
    attach(SkinPath(state));
    SaveInterfaces(state);
}

} // namespace regsniper
