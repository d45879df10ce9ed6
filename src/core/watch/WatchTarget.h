// One name on the watch list: what to catch it with, when it is expected to drop, and where it
// stands now.
#pragma once
#include "core/watch/DropWindow.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace regsniper {

// Where a target stands. Words, in this order: WatchStateWord.
enum class WatchState { Waiting, Polling, Armed, Firing, Won, Lost, Ambiguous, Expired, Removed };

const char* WatchStateWord(WatchState state);
std::optional<WatchState> WatchStateFromWord(std::string_view word);

// A state no later change leaves (but removal, or a resolve of an ambiguous order).
bool IsFinalWatchState(WatchState state);

struct WatchTarget {
    std::string Domain;
    std::vector<std::string> Interfaces = {}; // by name; empty: every enabled interface
    // The exact moment it drops, local time in milliseconds since the epoch, when known: it is
    // armed for it like the scheduled start, with the lead and the burst of that.
    std::optional<int64_t> MomentMs = {};
    int32_t LeadMs = 0;
    std::optional<DropWindow> Window = {}; // the registry's daily deletion window, when known
    std::string Budget = {};               // a decimal; empty: none beyond the journal's
    std::string Note = {};

    WatchState State = WatchState::Waiting;
    int64_t ChangedMs = 0;    // when the state last changed (wall clock)
    std::string Reason = {};  // why it changed
    int64_t NextLookupMs = 0; // when the watcher looks it up next; 0: at once
    std::string ExpectedDropDay =
        {}; // YYYY-MM-DD from the last look-up's estimate, empty when none
};

} // namespace regsniper
