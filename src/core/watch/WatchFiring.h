// One firing of a watched name, as one run of its own (EngineKind::Watch): rounds of orders
// through the target's interfaces, each order through the journal (its row before the send, its
// outcome after) and the interfaces' rate limits shared with every other run, until an order
// succeeds, one is unclear, the name turns out taken, the budget is spent or the watcher stops.
// Between rounds the name is looked up again: only a name still free is ordered again.
#pragma once
#include "core/interfaces/ApiInfo.h"
#include "core/orders/Journal.h"
#include "core/snipe/MomentStart.h"
#include "core/watch/WatchSnapshot.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace regsniper {

struct AppState;

// The enabled interfaces a target orders through, with their places in the interface list: the
// ones it names (in its order), or every enabled one when it names none.
std::vector<std::pair<int, ApiInfo>> TargetInterfaces(AppState& state, const WatchTarget& target);

// The journal's limits for one firing of the target: the settings' budgets, the run's replaced
// by the target's own when that is smaller.
BudgetLimits TargetBudget(const AppState& state, const WatchTarget& target);

struct FiringPlan {
    // The requests made ready ahead, the domain admitted by the journal with them (Orders): for
    // an exact moment with its rows and burst, or the warm requests kept while polling inside
    // the window (no rows: each order writes its own). Null: built at the firing.
    std::shared_ptr<MomentStart> Ready;
    // Between rounds: the name looked up again through its server's rate limit.
    std::function<LookupOutcome()> LookAgain;
    // The watcher stops: no new round, sends waiting for their slot give up.
    std::function<bool()> Stopped;
    // Ready is an exact moment's: launches are told relative to it, its grace for refusals holds.
    bool AtMoment = false;
};

struct FiringResult {
    WatchState Next = WatchState::Polling; // won, ambiguous, lost, expired, or polling again
    std::string Reason;
    std::vector<OrderState> Outcomes; // of every order it made, as journaled
};

// Fires on the calling thread (its orders each on a thread of its own) and returns once every
// order it sent has its outcome.
FiringResult FireTarget(AppState& state, const WatchTarget& target, const FiringPlan& plan);

} // namespace regsniper
