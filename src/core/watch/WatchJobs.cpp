/*
 * Runs the watcher's slow work on threads of its own: look-ups, armings for an exact moment,
 * firings and the clock check. The loop's thread calls the Start methods, which hand the job a
 * copy of the target. The job reports by posting a Change, and the loop frees the target once it
 * takes in one with Ends set. Firing slots are counted in an atomic, and the look-up counts and
 * the measured clock offset pass through Mutex. Jobs end early through a stop test built on the
 * target's CalledOff flag and the loop's own stop.
 */
#include "core/watch/WatchLoop.h"

#include "core/snipe/DropMoment.h"
#include "core/snipe/SntpClient.h"
#include "core/watch/WatchFiring.h"

#include <cmath>

namespace regsniper {

namespace {

using namespace std::chrono;

system_clock::time_point AtMs(int64_t ms) {
    return system_clock::time_point(milliseconds(ms));
}

} // namespace

// On success Busy and the count stay raised until the loop takes in the job's ending Change. A
// failed start posts none, so both are put back here; otherwise Run would wait at its end for a
// job that never ran.
bool Watcher::Loop::StartJob(Tracked& tracked, std::function<void()> body) {
    tracked.Busy = true;
    ++Jobs;
    if (Threads().Start(std::move(body))) {
        return true;
    }
    tracked.Busy = false;
    --Jobs;
    return false;
}

void Watcher::Loop::StartLookup(Tracked& tracked) {
    // Warm requests are wanted only while polling. With the limit of 30000 ms, requests made at
    // 100000 are kept by a look-up starting at 130000 and renewed by one starting at 130001.
    const bool renew = tracked.Target.State == WatchState::Polling &&
                       (tracked.Warm == nullptr || WallMs() - tracked.WarmAtMs > kWarmForMs);
    // Renewed requests are made by the job; the old ones (and the journal's claim they hold)
    // go before, so the claim is never given back under the new ones.
    std::shared_ptr<MomentStart> old = renew ? std::move(tracked.Warm) : nullptr;
    ++LookupsRunning;
    // The target is copied because Reload may edit the loop's own while the job runs. The old
    // requests move into the job, so tracked.Warm stays empty until the Change brings some back.
    const bool started = StartJob(tracked, [this, target = tracked.Target, renew,
                                            old = std::move(old), oldAtMs = tracked.WarmAtMs,
                                            stopped = StoppedOr(tracked.CalledOff)]() mutable {
        Change change{target.Domain};
        change.Ends = true;
        change.LookedUp = true;
        // Stopped while it waited for its slot: as no answer.
        change.Looked = Lookups.Look(target.Domain, stopped).value_or(WatchLookupResult{});
        // A free name is to be fired at once, and preparing new requests first would delay that,
        // so even aged ones go back with their old time.
        if (renew && change.Looked.Outcome == LookupOutcome::Free) {
            change.Warm = std::move(old); // the firing takes them as they are
            change.WarmAtMs = oldAtMs;
        } else if (renew) {
            old.reset();
            change.Warm = MakeWarm(target);
            change.WarmAtMs = WallMs();
        }
        Post(std::move(change));
    });
    if (!started) {
        --LookupsRunning;
    }
}

std::shared_ptr<MomentStart> Watcher::Loop::MakeWarm(const WatchTarget& target) {
    const auto now = system_clock::now();
    auto ready = std::make_shared<MomentStart>();
    // There is no set moment to wait for here, so both times are simply now.
    ready->Moment = ready->FiresAt = now;
    ready->Domain = target.Domain;
    PrepareStart(State, *ready, TargetInterfaces(State, target), Preparing::Ahead,
                 EngineKind::Watch, std::nullopt);
    if (!ready->Interfaces.empty()) {
        // Admitted (its standing read, its claim taken) while polling: at the firing only
        // each order's row is written before its send.
        ready->Orders = std::make_shared<PreparedOrders>(State.Orders, EngineKind::Watch,
                                                         TargetBudget(State, target));
        ready->Orders->Admit(target.Domain, false);
    }
    return ready;
}

void Watcher::Loop::StartFiring(Tracked& tracked) {
    // The slot is taken here on the loop's thread, not in the job, so the next target of the same
    // turn already sees it. With watch_parallel at 1, a second free name then keeps WantsFire and
    // waits.
    tracked.WantsFire = false;
    ++Firing;
    SetState(tracked, WatchState::Firing, "查询为可注册", WallMs());
    if (!StartJob(tracked, [this, target = tracked.Target, ready = std::move(tracked.Warm),
                            stopped = StoppedOr(tracked.CalledOff)]() mutable {
            Fire(target, std::move(ready), stopped, false);
        })) {
        --Firing; // the program is stopping: nothing more is fired
    }
}

void Watcher::Loop::Fire(const WatchTarget& target, std::shared_ptr<MomentStart> ready,
                         const std::function<bool()>& stopped, bool atMoment) {
    FiringResult result;
    {
        FiringPlan plan{std::move(ready), {}, stopped, atMoment};
        // Looks again after one poll interval. It runs on the job's thread, so it counts the
        // outcome itself under Mutex; a stop during the wait reads as no answer and is not
        // counted.
        plan.LookAgain = [this, &target, &stopped] {
            Threads().SleepFor(milliseconds(PollMs()), stopped);
            const auto looked = Lookups.Look(target.Domain, stopped);
            if (looked) {
                std::lock_guard lock(Mutex);
                ++Shown.Lookups[static_cast<size_t>(looked->Outcome)];
            }
            return looked ? looked->Outcome : LookupOutcome::NoAnswer;
        };
        result = FireTarget(State, target, plan);
    } // the requests and the journal's claim go before the loop hears of the end
    // Lowered before the Change is posted, so the turn it wakes finds the slot free for a waiting
    // target.
    --Firing;
    Change change{target.Domain, result.Next, result.Reason, true};
    change.Fired = true;
    change.Outcomes = result.Outcomes;
    Post(std::move(change));
}

// MomentMs must be set. The offset is turned into whole microseconds to keep its fraction: 12.5 ms
// becomes 12500. Before the first clock check it counts as 0.
system_clock::time_point Watcher::Loop::FiresAt(const WatchTarget& target) const {
    const auto offset = microseconds(static_cast<int64_t>(OffsetMs.value_or(0) * 1000));
    return FiringDeadline(AtMs(*target.MomentMs), milliseconds(target.LeadMs), offset);
}

void Watcher::Loop::StartArming(Tracked& tracked, system_clock::time_point firesAt) {
    SetState(tracked, WatchState::Armed, "已为设定时刻准备", WallMs());
    // The job keeps the flag as it is now: Reload sets this one and then gives the target a new
    // one, so a later look at the target would miss the call.
    const auto calledOff = tracked.CalledOff;
    const auto generation = std::make_shared<std::atomic<bool>>(false);
    // TakeClock sets this flag when the clock steps, which ends the sleep so that the target can
    // be armed for the corrected instant.
    Rearms.push_back(generation);
    StartJob(tracked, [this, target = tracked.Target, firesAt, calledOff, generation] {
        auto ready =
            std::make_shared<MomentStart>(MomentOfSettings(State, AtMs(*target.MomentMs), firesAt));
        ready->Domain = target.Domain;
        PrepareStart(State, *ready, TargetInterfaces(State, target), Preparing::Ahead,
                     EngineKind::Watch, TargetBudget(State, target));
        const std::function<bool()> off = [this, calledOff, generation] {
            return Stopped() || calledOff->load() || generation->load();
        };
        const WakeReason wake = State.Snipe.SleepUntil(firesAt, off);
        // The flags are read once more even when the instant was reached, since one may have been
        // set just then.
        if (wake != WakeReason::Reached || off()) {
            Change change{target.Domain};
            change.Ends = true;
            // Asks to be armed again only when the clock step is the sole reason for waking.
            change.Rearm = generation->load() && !Stopped() && !calledOff->load();
            Post(std::move(change));
            return;
        }
        // Taken without asking Parallel, as a set moment cannot wait for a slot. Fire gives it
        // back.
        ++Firing;
        Change firing{target.Domain, WatchState::Firing, "到达设定时刻"};
        // Without Ends, this only shows the new state; the target stays busy until Fire posts its
        // own Change.
        Post(std::move(firing));
        // The re-arm flag is left out of this stop test, so a clock step no longer interrupts a
        // firing under way.
        Fire(
            target, std::move(ready), [this, calledOff] { return Stopped() || calledOff->load(); },
            true);
    });
}

void Watcher::Loop::StartClockCheck(int64_t now) {
    // Set before the check runs, so a failed one is not repeated before the next interval either.
    ClockDueMs = now + kClockCheckMs;
    const std::string server = State.Settings.Get("ntp_server");
    if (server.empty()) {
        return;
    }
    ++Jobs;
    if (!Threads().Start([this, server] {
            const SntpResult result = QuerySntp(server);
            if (result.Status == SntpStatus::Ok) {
                std::lock_guard lock(Mutex);
                MeasuredMs = duration<double, std::milli>(result.Offset).count();
            }
            // Posted after a failed check too: the empty domain tells the loop to lower its job
            // count.
            Post(Change{});
        })) {
        --Jobs;
    }
}

void Watcher::Loop::TakeClock(int64_t now) {
    std::optional<double> measured;
    {
        std::lock_guard lock(Mutex);
        // Taken out as it is read, so one measurement is applied once.
        measured = std::exchange(MeasuredMs, std::nullopt);
        if (measured) {
            Shown.ClockOffsetMs = measured;
            Shown.ClockCheckedMs = now;
        }
    }
    if (!measured) {
        return;
    }
    // The first answer counts as a step from the clock as it stood, so a target armed before
    // it is armed again for the corrected instant.
    const bool stepped = std::abs(*measured - OffsetMs.value_or(0)) > kClockStepMs;
    // Kept even when it is no step. From no offset, 30 ms only serves later armings, while -80 ms
    // differs by 80, more than 50, and also re-arms the armed targets.
    OffsetMs = measured;
    if (stepped) {
        for (const auto& rearm : Rearms) {
            rearm->store(true);
        }
        Rearms.clear();
        Threads().WakeAll();
    }
    StatusDirty = true;
}

} // namespace regsniper
