/*
 * Translates watch states to words and back through one table, and tells which states end a
 * target.
 */
#include "core/watch/WatchTarget.h"

#include "core/runtime/EnumNames.h"

namespace regsniper {

namespace {
// A word's position is its state's enum value, so both lists must change together.
constexpr EnumNames<WatchState, 9> kStateWords{
    {"waiting", "polling", "armed", "firing", "won", "lost", "ambiguous", "expired", "removed"}};
} // namespace

const char* WatchStateWord(WatchState state) {
    return kStateWords(state);
}

std::optional<WatchState> WatchStateFromWord(std::string_view word) {
    return kStateWords.Find(word);
}

bool IsFinalWatchState(WatchState state) {
    return state == WatchState::Won || state == WatchState::Lost || state == WatchState::Expired ||
           state == WatchState::Removed;
}

} // namespace regsniper
