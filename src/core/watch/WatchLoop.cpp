/*
 * Keeps the watched targets, decides when each is looked up, armed or fired, and records what came
 * of it. Run loads the rows, settles them against the order journal, then repeats Turn until
 * stopped and waits for the running jobs. A turn takes in the posted changes first, then the clock
 * and the edits of watch.db, and only then considers each target for a new job. SetState carries a
 * change of state to the store, the snapshot and the listener. Targets belong to the loop's
 * thread; the snapshot and the queue of changes are shared under Mutex.
 */
#include "core/watch/WatchLoop.h"

#include "core/lookup/RegistryDate.h"
#include "core/orders/OrderResolver.h"
#include "core/watch/WatchSchedule.h"
#include "core/watch/WatchStatusFile.h"

#include <set>

namespace regsniper {

namespace {

using namespace std::chrono;

// An exact moment comes before the estimated day. For a day alone the answer is its UTC midnight,
// or the start of the target's window on that day; an unreadable day gives none.
std::optional<int64_t> ExpectedDropMs(const WatchTarget& target) {
    if (target.MomentMs) {
        return target.MomentMs;
    }
    const auto day = ReadRegistryDate(target.ExpectedDropDay);
    if (!day) {
        return std::nullopt;
    }
    const int64_t midnight = UtcMidnightMs(*day);
    return target.Window ? WindowStartOnDay(*target.Window, midnight) : midnight;
}

WatchTargetRow RowOf(const Watcher::Loop::Tracked& tracked) {
    const WatchTarget& target = tracked.Target;
    WatchTargetRow row{target.Domain,    target.State,           target.Reason,
                       target.ChangedMs, ExpectedDropMs(target), target.ExpectedDropDay,
                       std::nullopt};
    // A next look-up is shown only where one can follow: not for a final, armed, firing or
    // ambiguous target, nor while an exact moment is still ahead.
    const bool lookedUp = !IsFinalWatchState(target.State) && target.State != WatchState::Armed &&
                          target.State != WatchState::Firing &&
                          target.State != WatchState::Ambiguous &&
                          !(target.MomentMs && !tracked.MomentDone);
    if (lookedUp) {
        row.NextLookupMs = target.NextLookupMs;
    }
    return row;
}

} // namespace

int64_t Watcher::Loop::WallMs() {
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void Watcher::Loop::SetState(Tracked& tracked, WatchState state, const std::string& reason,
                             int64_t now) {
    WatchTarget& target = tracked.Target;
    // Replanning at every poll usually ends here, so ChangedMs keeps the time of the real change
    // and neither the store nor the listener is troubled.
    if (target.State == state && target.Reason == reason) {
        return;
    }
    if (state == WatchState::Firing) {
        QuietUntilMs = now + kQuietAfterFiringMs;
    }
    target.State = state;
    target.Reason = reason;
    target.ChangedMs = now;
    Store->SetState(target.Domain, state, reason, now);
    Show(tracked, true);
}

void Watcher::Loop::Show(const Tracked& tracked, bool changed) {
    const WatchTargetRow row = RowOf(tracked);
    {
        std::lock_guard lock(Mutex);
        const auto place = RowOfDomain.find(row.Domain);
        if (place == RowOfDomain.end()) {
            // The size is read before the row is appended, so it is that row's place.
            RowOfDomain[row.Domain] = Shown.Targets.size();
            Shown.Targets.push_back(row);
        } else {
            Shown.Targets[place->second] = row;
        }
    }
    // A new plan alone waits for the heartbeat: with many names polled the file would be
    // rewritten at every turn.
    StatusDirty = StatusDirty || changed;
    // Called after the lock is released: Mutex is not recursive, so a listener that asked for the
    // snapshot would otherwise deadlock.
    if (changed && Changed) {
        Changed(row);
    }
}

void Watcher::Loop::Unshow(const std::string& domain) {
    std::lock_guard lock(Mutex);
    const auto place = RowOfDomain.find(domain);
    if (place == RowOfDomain.end()) {
        return;
    }
    Shown.Targets.erase(Shown.Targets.begin() + static_cast<std::ptrdiff_t>(place->second));
    // Erasing moves the later rows down, so the places are built again. With three rows, removing
    // place 1 brings the row at 2 to 1.
    RowOfDomain.clear();
    for (size_t i = 0; i < Shown.Targets.size(); ++i) {
        RowOfDomain[Shown.Targets[i].Domain] = i;
    }
    StatusDirty = true;
}

// Another process changed watch.db (added, removed or edited targets): take its rows.
void Watcher::Loop::Reload(int64_t now) {
    ReloadedAtMs = now;
    const int64_t changes = Store->ChangeCount();
    if (changes == SeenChanges) {
        return;
    }
    // The count was read before the rows. A change landing between the two is at worst read twice,
    // at the next reload, and not missed.
    SeenChanges = changes;
    std::vector<WatchTarget> rows = Store->List(); // in the order they were added
    std::set<std::string> listed;
    for (const WatchTarget& row : rows) {
        listed.insert(row.Domain);
    }
    for (auto it = Targets.begin(); it != Targets.end();) {
        if (listed.contains(it->first)) {
            ++it;
            continue;
        }
        it->second.Gone = true;
        it->second.CalledOff->store(true); // an armed moment is called off
        Threads().WakeAll();
        if (it->second.Busy) {
            ++it; // forgotten once its job is over
            continue;
        }
        Unshow(it->first);
        it = Targets.erase(it);
    }
    for (WatchTarget& row : rows) {
        // Copied first, because a new row is moved into its Tracked and its own string must not be
        // read after that.
        const std::string domain = row.Domain;
        const auto found = Targets.find(domain);
        if (found == Targets.end()) {
            Tracked tracked{std::move(row)};
            Targets.emplace(domain, std::move(tracked));
            Show(Targets.at(domain), true);
            continue;
        }
        Tracked& tracked = found->second;
        WatchTarget& ours = tracked.Target;
        // Removed and added again, or a final target added again after its removal.
        const bool readded =
            tracked.Gone || (row.State == WatchState::Waiting && ours.State != row.State &&
                             !tracked.Busy && row.Reason == "added");
        // What the user may edit: the rest is the watcher's own.
        ours.Interfaces = row.Interfaces;
        ours.Window = row.Window;
        ours.Budget = row.Budget;
        ours.Note = row.Note;
        // A changed moment or lead calls off whatever runs for the target. The old flag stays set
        // for the job that holds it, and later jobs get a fresh one; clearing the same flag could
        // hide the call from a sleeping job.
        if (ours.MomentMs != row.MomentMs || ours.LeadMs != row.LeadMs || readded) {
            ours.MomentMs = row.MomentMs;
            ours.LeadMs = row.LeadMs;
            tracked.MomentDone = false;
            tracked.CalledOff->store(true);
            Threads().WakeAll();
            tracked.CalledOff = std::make_shared<std::atomic<bool>>(false);
        }
        // Takes the whole row, state included, and forgets the earlier firing, which would
        // otherwise make a registered answer count as lost.
        if (readded) {
            ours = row;
            tracked.Fired = false;
            tracked.Gone = false;
        }
        Show(tracked, readded);
    }
}

// Must follow Reload, which fills Targets. The first pass gathers the unfinished targets whose
// orders are unclear so that they are resolved in one call; the second reads each standing afresh
// and acts on the result.
void Watcher::Loop::Recover(int64_t now) {
    const auto journal = State.Orders.Store();
    std::vector<std::string> unclear;
    for (auto& [domain, tracked] : Targets) {
        DomainStanding standing;
        if (!IsFinalWatchState(tracked.Target.State) && journal->Standing(domain, standing).Ok() &&
            standing.NeedsAgain()) {
            unclear.push_back(domain);
        }
    }
    if (!unclear.empty()) {
        ResolveUnclearOrders(State, *journal, unclear);
    }
    for (auto& [domain, tracked] : Targets) {
        WatchTarget& target = tracked.Target;
        if (IsFinalWatchState(target.State)) {
            continue;
        }
        // A moment that passed before the start is not fired late; the target goes on by look-ups
        // instead.
        tracked.MomentDone = target.MomentMs && *target.MomentMs < now;
        if (!TakeStanding(tracked, now)) {
            // Nothing was under way any more: planned afresh.
            SetState(tracked, WatchState::Waiting, "监视启动", now);
            // 0 lies in the past, so the first turn may look it up at once.
            target.NextLookupMs = 0;
        }
    }
}

// What the journal says of the target: its success makes it won, an unclear order keeps it
// ambiguous. False when neither is so.
bool Watcher::Loop::TakeStanding(Tracked& tracked, int64_t now) {
    // Stamped before the journal is read, so a failed read also waits for the next interval.
    tracked.StandingAtMs = now;
    DomainStanding standing;
    const auto journal = State.Orders.Store();
    if (journal == nullptr || !journal->Standing(tracked.Target.Domain, standing).Ok()) {
        // An unreadable journal changes nothing: an ambiguous target stays so, and another is
        // treated as having no standing.
        return tracked.Target.State == WatchState::Ambiguous;
    }
    if (standing.Success) {
        SetState(tracked, WatchState::Won, "抢注成功", now);
        return true;
    }
    if (standing.NeedsAgain()) {
        SetState(tracked, WatchState::Ambiguous, "结果未知", now);
        return true;
    }
    return false;
}

void Watcher::Loop::Plan(Tracked& tracked, int64_t now) {
    WatchTarget& target = tracked.Target;
    std::optional<CivilDay> day = ReadRegistryDate(target.ExpectedDropDay);
    if (!day && target.MomentMs) {
        // Without a readable drop day the moment supplies it, as whole days since the epoch:
        // 90,000,000 ms divided by 86,400,000 gives day 1.
        day = CivilFromDays(static_cast<long>(*target.MomentMs / 86'400'000));
    }
    const LookupPlan plan = PlanLookup(now, day, target.Window, PollMs());
    if (plan.Expired) {
        SetState(tracked, WatchState::Expired, "已过删除窗口", now);
        return;
    }
    target.NextLookupMs = plan.NextMs;
    Store->SetPlan(target.Domain, plan.NextMs, target.ExpectedDropDay);
    // Outside the window no warm requests are kept, so their connections and claims are let go.
    if (!plan.InWindow) {
        tracked.Warm.reset();
    }
    SetState(tracked, plan.InWindow ? WatchState::Polling : WatchState::Waiting,
             plan.InWindow ? "删除窗口内轮询" : "等待删除窗口", now);
    // SetState returns early when state and reason are unchanged, so the new look-up time needs
    // this call to reach the snapshot.
    Show(tracked, false);
}

// The bookkeeping comes first, for removed targets too: Busy must fall before a turn can erase
// them, and their orders still count. Only then does a removed target return, and the others take
// their new state.
void Watcher::Loop::Apply(Change& change, int64_t now) {
    const auto found = Targets.find(change.Domain);
    if (found == Targets.end()) {
        return;
    }
    Tracked& tracked = found->second;
    if (change.Ends) {
        tracked.Busy = false;
    }
    if (!change.Outcomes.empty()) {
        std::lock_guard lock(Mutex);
        for (const OrderState outcome : change.Outcomes) {
            ++Shown.Orders[static_cast<size_t>(outcome)];
        }
    }
    if (change.Fired) {
        tracked.Fired = true;
        tracked.MomentDone = tracked.MomentDone || tracked.Target.MomentMs.has_value();
    }
    // A look-up that renewed nothing brings none, and the target then keeps the requests it has.
    if (change.Warm) {
        tracked.Warm = std::move(change.Warm);
        tracked.WarmAtMs = change.WarmAtMs;
    }
    if (tracked.Gone) {
        return; // removed meanwhile: watch.db keeps saying so
    }
    // MomentDone is still false, so Consider can arm the target again in this same turn, with the
    // new offset.
    if (change.Rearm) {
        SetState(tracked, WatchState::Waiting, "时钟跳变,重新准备", now);
        return;
    }
    if (change.LookedUp) {
        TakeLookup(tracked, change.Looked, now);
        return;
    }
    if (change.State) {
        SetState(tracked, *change.State, change.Reason, now);
        // A firing that ended without settling the matter goes back to polling, without waiting
        // for the old plan.
        if (*change.State == WatchState::Polling && change.Ends) {
            tracked.Target.NextLookupMs = now; // look again at once
            Show(tracked, false);
        }
    }
}

void Watcher::Loop::TakeLookup(Tracked& tracked, const WatchLookupResult& looked, int64_t now) {
    {
        std::lock_guard lock(Mutex);
        ++Shown.Lookups[static_cast<size_t>(looked.Outcome)];
    }
    WatchTarget& target = tracked.Target;
    if (looked.Outcome == LookupOutcome::Free) {
        tracked.WantsFire = true; // at once, or by a later turn once a slot is free
        if (Firing.load() < Parallel()) {
            StartFiring(tracked);
        }
        return;
    }
    if (looked.Outcome == LookupOutcome::Registered) {
        // Lost needs two things: the name is no longer dropping, and it was fired this run or has
        // a drop day on record. With neither of the latter, the answer only feeds the plan.
        const bool seenLeaving = tracked.Fired || !target.ExpectedDropDay.empty();
        if (!looked.Dropping && seenLeaving) {
            SetState(tracked, WatchState::Lost, "已被他人注册", now);
            return;
        }
        if (!looked.DropDay.empty()) {
            target.ExpectedDropDay = looked.DropDay;
        }
    }
    // Reached without an answer or when rate limited as well; these change no drop day and only
    // set the next look-up.
    Plan(tracked, now);
}

void Watcher::Loop::Turn(int64_t now) {
    std::vector<Change> changes;
    {
        std::lock_guard lock(Mutex);
        // Swapped out under the lock, so jobs can go on posting while the changes are worked
        // through.
        changes.swap(Changes);
    }
    for (Change& change : changes) {
        if (change.Domain.empty()) {
            --Jobs; // the clock check
            continue;
        }
        // Counted here and not in Apply, which returns early for a domain it does not know; the
        // counts would then stay too high.
        if (change.Ends) {
            --Jobs;
            if (change.LookedUp) {
                --LookupsRunning;
            }
        }
        Apply(change, now);
    }
    // Done before the targets are considered, so an arming started in this turn uses the newest
    // offset.
    TakeClock(now);
    if (now - ReloadedAtMs >= kReloadMs) {
        Reload(now);
    }
    if (now >= ClockDueMs) {
        StartClockCheck(now);
    }
    for (auto it = Targets.begin(); it != Targets.end();) {
        Tracked& tracked = it->second;
        if (tracked.Gone && !tracked.Busy) {
            Unshow(it->first);
            it = Targets.erase(it);
            continue;
        }
        // Once stopping, a turn still takes in results but starts nothing new.
        if (!Stopped()) {
            Consider(tracked, now);
        }
        ++it;
    }
    // A flag held by this list alone belongs to an arming whose job is gone, so there is nothing
    // left to wake.
    Rearms.erase(std::remove_if(Rearms.begin(), Rearms.end(),
                                [](const auto& flag) { return flag.use_count() == 1; }),
                 Rearms.end());
    {
        std::lock_guard lock(Mutex);
        Shown.LastPollMs = now;
    }
    WriteStatus(now);
}

// Starts at most one job, and the order of the tests decides which. Ambiguous targets are neither
// looked up nor fired until the journal clears them, a name found free comes before any plan, and
// an exact moment ahead holds back look-ups.
void Watcher::Loop::Consider(Tracked& tracked, int64_t now) {
    WatchTarget& target = tracked.Target;
    if (tracked.Busy || IsFinalWatchState(target.State)) {
        return;
    }
    if (target.State == WatchState::Ambiguous) {
        if (now - tracked.StandingAtMs >= kStandingCheckMs && !TakeStanding(tracked, now)) {
            SetState(tracked, WatchState::Polling, "订单结果已确认", now);
            target.NextLookupMs = now;
        }
        return;
    }
    // Without a free slot the target waits here for a later turn and is not looked up meanwhile.
    if (tracked.WantsFire) {
        if (Firing.load() < Parallel()) {
            StartFiring(tracked);
        }
        return;
    }
    if (target.MomentMs && !tracked.MomentDone) {
        const auto firesAt = FiresAt(target);
        const auto prepareAt =
            firesAt - seconds(std::max(0, State.Settings.GetNumber("prepare_seconds")));
        // With prepare_seconds at 30, a firing at 12:00:00 is armed from 11:59:30. If that time
        // has already passed, it is armed at once.
        if (system_clock::now() >= prepareAt) {
            StartArming(tracked, firesAt);
        }
        return;
    }
    if (target.NextLookupMs <= now && LookupsRunning < kLookupsAtOnce) {
        StartLookup(tracked);
    }
}

// The next instant a turn has work: the earliest look-up or arming due, at most a reload
// away.
int64_t Watcher::Loop::NextTurnMs(int64_t now) const {
    int64_t next = now + kReloadMs;
    const int64_t prepareMs = 1000LL * std::max(0, State.Settings.GetNumber("prepare_seconds"));
    for (const auto& [domain, tracked] : Targets) {
        const WatchTarget& target = tracked.Target;
        // A busy target sets no time, as its job's Change wakes the loop. Ambiguous ones are
        // served by the regular reload turn.
        if (tracked.Busy || IsFinalWatchState(target.State) ||
            target.State == WatchState::Ambiguous) {
            continue;
        }
        if (target.MomentMs && !tracked.MomentDone) {
            const int64_t firesMs =
                duration_cast<milliseconds>(FiresAt(target).time_since_epoch()).count();
            next = std::min(next, firesMs - prepareMs);
        } else if (LookupsRunning < kLookupsAtOnce) {
            next = std::min(next, target.NextLookupMs);
        }
    }
    // Overdue work means now. At 5000, a look-up due at 5400 gives 5400, one due at 4000 gives
    // 5000, and none gives 6000.
    return std::max(next, now);
}

void Watcher::Loop::WriteStatus(int64_t now) {
    // Writing the file of many names takes milliseconds of CPU: not while a firing begins.
    if (Options.StatusPath.empty() || now < QuietUntilMs ||
        !(StatusDirty ? now - StatusAtMs >= kStatusEveryMs
                      : now - StatusAtMs >= kStatusHeartbeatMs)) {
        return;
    }
    StatusAtMs = now;
    StatusDirty = false;
    std::string error;
    // Snapshot returns a copy, so the file is written without holding Mutex.
    WriteWatchStatus(Options.StatusPath, Snapshot(), error);
}

void Watcher::Loop::Run() {
    const int64_t started = WallMs();
    Reload(started);
    Recover(started);
    {
        std::lock_guard lock(Mutex);
        Shown.StartedMs = started;
        Shown.LoopAlive = true;
    }
    while (!Stopped() && !Threads().Stopping()) {
        const int64_t now = WallMs();
        Turn(now);
        const int64_t next = NextTurnMs(WallMs());
        // The wall-clock instant becomes a duration on the steady clock, so a clock step during
        // the sleep does not stretch it. A posted change ends it early.
        Threads().SleepUntil(steady_clock::now() + milliseconds(next - WallMs()),
                             [this] { return Stopped() || HasChanges(); });
    }
    // The loop may have left because the whole program stops; setting this as well makes the stop
    // tests of all its jobs true.
    Stopping = true;
    Threads().WakeAll();
    // Orders in flight finish and are journaled; every job tells the loop its end.
    while (Jobs > 0) {
        {
            // Not the registry's sleep: it returns at once while the program stops.
            std::unique_lock lock(Mutex);
            // The condition also covers a change posted before the wait began.
            Arrived.wait_for(lock, milliseconds(kReloadMs), [this] { return !Changes.empty(); });
        }
        const int64_t now = WallMs();
        std::vector<Change> changes;
        {
            std::lock_guard lock(Mutex);
            changes.swap(Changes);
        }
        for (Change& change : changes) {
            if (change.Domain.empty() || change.Ends) {
                --Jobs;
            }
            if (change.Ends && change.LookedUp) {
                --LookupsRunning;
            }
            // Look-up results are dropped, since taking one in could start a firing. What a firing
            // reports is still applied, so its orders and final state are recorded.
            if (!change.Domain.empty() && !change.LookedUp) {
                Apply(change, now);
            }
        }
    }
    for (auto& [domain, tracked] : Targets) {
        tracked.Warm.reset(); // held connections close, claims go back
    }
    {
        std::lock_guard lock(Mutex);
        Shown.LoopAlive = false;
    }
    // With 0 and the dirty mark the interval test passes, so the file need not wait its turn to
    // show that the loop has ended.
    StatusAtMs = 0;
    StatusDirty = true;
    WriteStatus(WallMs());
}

} // namespace regsniper
