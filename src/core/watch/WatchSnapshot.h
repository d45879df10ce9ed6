// What a watcher shows of itself at one instant, read-only and copied out whole: each target's
// state, when it is expected to drop and looked up next, the look-ups and orders by result, the
// clock check and whether the loop still turns. The health and metrics pages, the desktop tab
// and `watch status` read it; nothing in it points back into the watcher.
#pragma once
#include "core/runtime/OrderOutcome.h"
#include "core/watch/WatchTarget.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace regsniper {

// What one look-up of a target said. Words, in this order: LookupOutcomeWord.
enum class LookupOutcome {
    Free,        // not registered: the target fires
    Registered,  // registered (pending delete and redemption included)
    RateLimited, // the registry refused to answer for now
    NoAnswer,    // no server, no connection, no reply
};
inline constexpr std::size_t kLookupOutcomeCount = 4;
// "free", "registered", "rate_limited", "no_answer".
const char* LookupOutcomeWord(LookupOutcome outcome);

// Orders counted by OrderState: its place in the enum is its place here (open .. ambiguous).
inline constexpr std::size_t kOrderStateCount = 7;

struct WatchTargetRow {
    std::string Domain;
    WatchState State = WatchState::Waiting;
    std::string Reason;    // why it came to its state
    int64_t ChangedMs = 0; // when (wall clock, ms since the epoch)
    // When it is expected to drop: its exact moment, else the start of its drop window on the
    // expected day (or that day's midnight UTC without a window); none while nothing is known.
    std::optional<int64_t> ExpectedDropMs;
    std::string ExpectedDropDay; // "YYYY-MM-DD", empty when none
    // The next look-up (wall clock); none for a target that is not looked up (armed, final).
    std::optional<int64_t> NextLookupMs;
};

struct WatchSnapshot {
    std::vector<WatchTargetRow> Targets; // in the order they were added, removed ones left out
    std::array<int64_t, kLookupOutcomeCount> Lookups{}; // since the watcher started
    std::array<int64_t, kOrderStateCount> Orders{};     // the outcomes of its orders
    // The last SNTP check: the local clock's offset (server minus local), when it was made; none
    // before the first check answered.
    std::optional<double> ClockOffsetMs;
    int64_t ClockCheckedMs = 0; // 0: never
    int64_t LastPollMs = 0;     // the last turn of the loop (wall clock); 0: never
    int64_t StartedMs = 0;      // when the watcher started; 0 while it is not running
    bool LoopAlive = false;     // the loop runs (started and not stopped or ended)

    int64_t OrdersOf(OrderState state) const { return Orders[static_cast<std::size_t>(state)]; }
    int64_t LookupsOf(LookupOutcome outcome) const {
        return Lookups[static_cast<std::size_t>(outcome)];
    }
    // Targets in `state`.
    int64_t CountIn(WatchState state) const;
};

} // namespace regsniper
