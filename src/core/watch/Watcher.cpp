#include "core/watch/Watcher.h"

#include "core/app/AppState.h"
#include "core/lookup/RegistryDate.h"
#include "core/orders/OrderResolver.h"
#include "core/runtime/ThreadRegistry.h"
#include "core/snipe/DropMoment.h"
#include "core/snipe/SntpClient.h"
#include "core/watch/WatchFiring.h"
#include "core/watch/WatchLookup.h"
#include "core/watch/WatchOwnerLock.h"
#include "core/watch/WatchSchedule.h"
#include "core/watch/WatchStatusFile.h"
#include "core/watch/WatchStore.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <map>

namespace regsniper {

namespace {

using namespace std::chrono;

constexpr int64_t kReloadMs = 1000;               // another process's changes show within this
constexpr int64_t kStatusEveryMs = 1000;          // the status file, while anything changes
constexpr int64_t kStatusHeartbeatMs = 5000;      // and at least this often
constexpr int64_t kClockCheckMs = 15 * 60 * 1000; // the SNTP check
constexpr double kClockStepMs = 50;               // a larger step re-arms the armed targets
constexpr int64_t kStandingCheckMs = 60 * 1000;   // an ambiguous target asks the journal
constexpr int64_t kWarmForMs = 30 * 1000;         // warm requests of a polling target renewed
constexpr int kLookupsAtOnce = 16;

int64_t WallMs() {
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

system_clock::time_point AtMs(int64_t ms) {
    return system_clock::time_point(milliseconds(ms));
}

// A target as the loop keeps it: its row of watch.db and what is going on with it now.
struct Tracked {
    WatchTarget Target;
    bool Busy = false;        // a look-up, an arming or a firing runs for it
    bool Fired = false;       // it was fired this run: registered now means someone else has it
    bool WantsFire = false;   // found free while every firing slot was taken
    bool MomentDone = false;  // its exact moment fired (or passed before the watcher started)
    bool Gone = false;        // removed from watch.db: forgotten once its job is over
    int64_t StandingAtMs = 0; // an ambiguous target's last look at the journal
    std::shared_ptr<std::atomic<bool>> CalledOff = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<MomentStart> Warm = {}; // requests kept ready while polling in its window
    int64_t WarmAtMs = 0;
};

// What a job tells the loop about a target; the loop alone writes watch.db.
struct Change {
    std::string Domain;
    std::optional<WatchState> State = {};
    std::string Reason = {};
    bool Ends = false;     // the job is over: the target is free for the next one
    bool LookedUp = false; // a look-up job: Looked holds what it found
    WatchLookupResult Looked = {};
    std::shared_ptr<MomentStart> Warm = {}; // made ready by the look-up job
    int64_t WarmAtMs = 0;
    bool Fired = false;
    bool Rearm = false; // the clock stepped while it was armed
    std::vector<OrderState> Outcomes = {};
};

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

WatchTargetRow RowOf(const Tracked& tracked) {
    const WatchTarget& target = tracked.Target;
    WatchTargetRow row{target.Domain,    target.State,           target.Reason,
                       target.ChangedMs, ExpectedDropMs(target), target.ExpectedDropDay,
                       std::nullopt};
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

struct Watcher::Loop {
    Loop(AppState& state, WatcherOptions options)
        : State(state), Options(std::move(options)), Lookups(state) {}

    AppState& State;
    const WatcherOptions Options;
    std::function<void(const WatchTargetRow&)> Changed;
    std::unique_ptr<WatchOwnerLock> Lock;
    std::unique_ptr<WatchStore> Store; // the loop's thread only
    WatchLookups Lookups;
    std::atomic<bool> Stopping{false};
    std::atomic<int> Firing{0}; // firings running now

    // The loop's thread only.
    std::map<std::string, Tracked> Targets;
    int64_t SeenChanges = -1;
    int64_t ReloadedAtMs = 0;
    int64_t StatusAtMs = 0;
    bool StatusDirty = true;
    int64_t ClockDueMs = 0;
    std::optional<double> OffsetMs; // the clock's last measured offset
    int LookupsRunning = 0;
    int Jobs = 0; // jobs started and not yet over

    mutable std::mutex Mutex; // guards what follows
    std::condition_variable Ended;
    bool Running = false;
    std::vector<Change> Changes;
    WatchSnapshot Shown;
    std::map<std::string, size_t> RowOfDomain; // place in Shown.Targets

    int64_t PollMs() const { return std::max(100, State.Settings.GetNumber("watch_poll_ms")); }
    int Parallel() const { return std::max(1, State.Settings.GetNumber("watch_parallel")); }
    bool Stopped() const { return Stopping.load(); }

    void Post(Change change) {
        {
            std::lock_guard lock(Mutex);
            Changes.push_back(std::move(change));
        }
        Threads().WakeAll();
    }
    bool HasChanges() const {
        std::lock_guard lock(Mutex);
        return !Changes.empty();
    }

    // --- watch.db and the snapshot

    void SetState(Tracked& tracked, WatchState state, const std::string& reason, int64_t now) {
        WatchTarget& target = tracked.Target;
        if (target.State == state && target.Reason == reason) {
            return;
        }
        target.State = state;
        target.Reason = reason;
        target.ChangedMs = now;
        Store->SetState(target.Domain, state, reason, now);
        Show(tracked, true);
    }

    void Show(const Tracked& tracked, bool changed) {
        const WatchTargetRow row = RowOf(tracked);
        {
            std::lock_guard lock(Mutex);
            const auto place = RowOfDomain.find(row.Domain);
            if (place == RowOfDomain.end()) {
                RowOfDomain[row.Domain] = Shown.Targets.size();
                Shown.Targets.push_back(row);
            } else {
                Shown.Targets[place->second] = row;
            }
        }
        StatusDirty = true;
        if (changed && Changed) {
            Changed(row);
        }
    }

    void Unshow(const std::string& domain) {
        std::lock_guard lock(Mutex);
        const auto place = RowOfDomain.find(domain);
        if (place == RowOfDomain.end()) {
            return;
        }
        Shown.Targets.erase(Shown.Targets.begin() + static_cast<std::ptrdiff_t>(place->second));
        RowOfDomain.clear();
        for (size_t i = 0; i < Shown.Targets.size(); ++i) {
            RowOfDomain[Shown.Targets[i].Domain] = i;
        }
        StatusDirty = true;
    }

    // Another process changed watch.db (added, removed or edited targets): take its rows.
    void Reload(int64_t now) {
        ReloadedAtMs = now;
        const int64_t changes = Store->ChangeCount();
        if (changes == SeenChanges) {
            return;
        }
        SeenChanges = changes;
        std::map<std::string, WatchTarget> rows;
        for (WatchTarget& target : Store->List()) {
            rows.emplace(target.Domain, std::move(target));
        }
        for (auto it = Targets.begin(); it != Targets.end();) {
            if (rows.contains(it->first)) {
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
        for (auto& [domain, row] : rows) {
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
            if (ours.MomentMs != row.MomentMs || ours.LeadMs != row.LeadMs || readded) {
                ours.MomentMs = row.MomentMs;
                ours.LeadMs = row.LeadMs;
                tracked.MomentDone = false;
                tracked.CalledOff->store(true);
                Threads().WakeAll();
                tracked.CalledOff = std::make_shared<std::atomic<bool>>(false);
            }
            if (readded) {
                ours = row;
                tracked.Fired = false;
                tracked.Gone = false;
            }
            Show(tracked, readded);
        }
    }

    // --- the start: what the journal knows comes first

    void Recover(int64_t now) {
        const auto journal = State.Orders.Store();
        std::vector<std::string> unclear;
        for (auto& [domain, tracked] : Targets) {
            DomainStanding standing;
            if (!IsFinalWatchState(tracked.Target.State) &&
                journal->Standing(domain, standing).Ok() && standing.NeedsAgain()) {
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
            tracked.MomentDone = target.MomentMs && *target.MomentMs < now;
            if (!TakeStanding(tracked, now)) {
                // Nothing was under way any more: planned afresh.
                SetState(tracked, WatchState::Waiting, "监视启动", now);
                target.NextLookupMs = 0;
            }
        }
    }

    // What the journal says of the target: its success makes it won, an unclear order keeps it
    // ambiguous. False when neither is so.
    bool TakeStanding(Tracked& tracked, int64_t now) {
        tracked.StandingAtMs = now;
        DomainStanding standing;
        const auto journal = State.Orders.Store();
        if (journal == nullptr || !journal->Standing(tracked.Target.Domain, standing).Ok()) {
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

    // --- planning

    void Plan(Tracked& tracked, int64_t now) {
        WatchTarget& target = tracked.Target;
        std::optional<CivilDay> day = ReadRegistryDate(target.ExpectedDropDay);
        if (!day && target.MomentMs) {
            day = CivilFromDays(static_cast<long>(*target.MomentMs / 86'400'000));
        }
        const LookupPlan plan = PlanLookup(now, day, target.Window, PollMs());
        if (plan.Expired) {
            SetState(tracked, WatchState::Expired, "已过删除窗口", now);
            return;
        }
        target.NextLookupMs = plan.NextMs;
        Store->SetPlan(target.Domain, plan.NextMs, target.ExpectedDropDay);
        if (!plan.InWindow) {
            tracked.Warm.reset();
        }
        SetState(tracked, plan.InWindow ? WatchState::Polling : WatchState::Waiting,
                 plan.InWindow ? "删除窗口内轮询" : "等待删除窗口", now);
        Show(tracked, false);
    }

    void Apply(Change& change, int64_t now) {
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
        if (change.Warm) {
            tracked.Warm = std::move(change.Warm);
            tracked.WarmAtMs = change.WarmAtMs;
        }
        if (tracked.Gone) {
            return; // removed meanwhile: watch.db keeps saying so
        }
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
            if (*change.State == WatchState::Polling && change.Ends) {
                tracked.Target.NextLookupMs = now; // look again at once
                Show(tracked, false);
            }
        }
    }

    void TakeLookup(Tracked& tracked, const WatchLookupResult& looked, int64_t now) {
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
            const bool seenLeaving = tracked.Fired || !target.ExpectedDropDay.empty();
            if (!looked.Dropping && seenLeaving) {
                SetState(tracked, WatchState::Lost, "已被他人注册", now);
                return;
            }
            if (!looked.DropDay.empty()) {
                target.ExpectedDropDay = looked.DropDay;
            }
        }
        Plan(tracked, now);
    }

    // --- jobs

    bool StartJob(Tracked& tracked, std::function<void()> body) {
        tracked.Busy = true;
        ++Jobs;
        if (Threads().Start(std::move(body))) {
            return true;
        }
        tracked.Busy = false;
        --Jobs;
        return false;
    }

    std::function<bool()> StoppedOr(const std::shared_ptr<std::atomic<bool>>& calledOff) const {
        return [this, calledOff] { return Stopped() || calledOff->load(); };
    }

    void StartLookup(Tracked& tracked) {
        const bool renew = tracked.Target.State == WatchState::Polling &&
                           (tracked.Warm == nullptr || WallMs() - tracked.WarmAtMs > kWarmForMs);
        // Renewed requests are made by the job; the old ones (and the journal's claim they hold)
        // go before, so the claim is never given back under the new ones.
        std::shared_ptr<MomentStart> old = renew ? std::move(tracked.Warm) : nullptr;
        ++LookupsRunning;
        StartJob(tracked, [this, target = tracked.Target, renew, old = std::move(old),
                           oldAtMs = tracked.WarmAtMs,
                           stopped = StoppedOr(tracked.CalledOff)]() mutable {
            Change change{target.Domain};
            change.Ends = true;
            change.LookedUp = true;
            // Stopped while it waited for its slot: as no answer.
            change.Looked = Lookups.Look(target.Domain, stopped).value_or(WatchLookupResult{});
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
    }

    std::shared_ptr<MomentStart> MakeWarm(const WatchTarget& target) {
        const auto now = system_clock::now();
        auto ready = std::make_shared<MomentStart>();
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

    void StartFiring(Tracked& tracked) {
        tracked.WantsFire = false;
        ++Firing;
        SetState(tracked, WatchState::Firing, "查询为可注册", WallMs());
        StartJob(tracked,
                 [this, target = tracked.Target, ready = std::move(tracked.Warm),
                  stopped = StoppedOr(tracked.CalledOff)] { Fire(target, ready, stopped, false); });
    }

    void Fire(const WatchTarget& target, std::shared_ptr<MomentStart> ready,
              const std::function<bool()>& stopped, bool atMoment) {
        FiringPlan plan{std::move(ready), {}, stopped, atMoment};
        plan.LookAgain = [this, &target, &stopped] {
            Threads().SleepFor(milliseconds(PollMs()), stopped);
            const auto looked = Lookups.Look(target.Domain, stopped);
            if (looked) {
                std::lock_guard lock(Mutex);
                ++Shown.Lookups[static_cast<size_t>(looked->Outcome)];
            }
            return looked ? looked->Outcome : LookupOutcome::NoAnswer;
        };
        const FiringResult result = FireTarget(State, target, plan);
        --Firing;
        Change change{target.Domain, result.Next, result.Reason, true};
        change.Fired = true;
        change.Outcomes = result.Outcomes;
        Post(std::move(change));
    }

    system_clock::time_point FiresAt(const WatchTarget& target) const {
        const auto offset = microseconds(static_cast<int64_t>(OffsetMs.value_or(0) * 1000));
        return FiringDeadline(AtMs(*target.MomentMs), milliseconds(target.LeadMs), offset);
    }

    void StartArming(Tracked& tracked, system_clock::time_point firesAt) {
        SetState(tracked, WatchState::Armed, "已为设定时刻准备", WallMs());
        const auto calledOff = tracked.CalledOff;
        const auto generation = std::make_shared<std::atomic<bool>>(false);
        Rearms.push_back(generation);
        StartJob(tracked, [this, target = tracked.Target, firesAt, calledOff, generation] {
            auto ready = std::make_shared<MomentStart>(
                MomentOfSettings(State, AtMs(*target.MomentMs), firesAt));
            ready->Domain = target.Domain;
            PrepareStart(State, *ready, TargetInterfaces(State, target), Preparing::Ahead,
                         EngineKind::Watch, TargetBudget(State, target));
            const std::function<bool()> off = [this, calledOff, generation] {
                return Stopped() || calledOff->load() || generation->load();
            };
            const WakeReason wake = State.Snipe.SleepUntil(firesAt, off);
            if (wake != WakeReason::Reached || off()) {
                Change change{target.Domain};
                change.Ends = true;
                change.Rearm = generation->load() && !Stopped() && !calledOff->load();
                Post(std::move(change));
                return;
            }
            ++Firing;
            Change firing{target.Domain, WatchState::Firing, "到达设定时刻"};
            Post(std::move(firing));
            Fire(
                target, std::move(ready),
                [this, calledOff] { return Stopped() || calledOff->load(); }, true);
        });
    }
    std::vector<std::shared_ptr<std::atomic<bool>>> Rearms; // armed targets' re-arm flags

    void StartClockCheck(int64_t now) {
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
                Post(Change{});
            })) {
            --Jobs;
        }
    }
    std::optional<double> MeasuredMs; // under Mutex: the clock check's answer, for the loop

    void TakeClock(int64_t now) {
        std::optional<double> measured;
        {
            std::lock_guard lock(Mutex);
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

    // --- one turn

    void Turn(int64_t now) {
        std::vector<Change> changes;
        {
            std::lock_guard lock(Mutex);
            changes.swap(Changes);
        }
        for (Change& change : changes) {
            if (change.Domain.empty()) {
                --Jobs; // the clock check
                continue;
            }
            if (change.Ends) {
                --Jobs;
                if (change.LookedUp) {
                    --LookupsRunning;
                }
            }
            Apply(change, now);
        }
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
            if (!Stopped()) {
                Consider(tracked, now);
            }
            ++it;
        }
        Rearms.erase(std::remove_if(Rearms.begin(), Rearms.end(),
                                    [](const auto& flag) { return flag.use_count() == 1; }),
                     Rearms.end());
        {
            std::lock_guard lock(Mutex);
            Shown.LastPollMs = now;
        }
        WriteStatus(now);
    }

    void Consider(Tracked& tracked, int64_t now) {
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
    int64_t NextTurnMs(int64_t now) const {
        int64_t next = now + kReloadMs;
        const int64_t prepareMs = 1000LL * std::max(0, State.Settings.GetNumber("prepare_seconds"));
        for (const auto& [domain, tracked] : Targets) {
            const WatchTarget& target = tracked.Target;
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
        return std::max(next, now);
    }

    void WriteStatus(int64_t now) {
        if (Options.StatusPath.empty() || !(StatusDirty ? now - StatusAtMs >= kStatusEveryMs
                                                        : now - StatusAtMs >= kStatusHeartbeatMs)) {
            return;
        }
        StatusAtMs = now;
        StatusDirty = false;
        std::string error;
        WriteWatchStatus(Options.StatusPath, Snapshot(), error);
    }

    WatchSnapshot Snapshot() const {
        std::lock_guard lock(Mutex);
        return Shown;
    }

    void Run() {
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
            Threads().SleepUntil(steady_clock::now() + milliseconds(next - WallMs()),
                                 [this] { return Stopped() || HasChanges(); });
        }
        Stopping = true;
        Threads().WakeAll();
        // Orders in flight finish and are journaled; every job tells the loop its end.
        while (Jobs > 0) {
            Threads().SleepFor(milliseconds(kReloadMs), [this] { return HasChanges(); });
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
        StatusAtMs = 0;
        StatusDirty = true;
        WriteStatus(WallMs());
    }
};

Watcher::Watcher(AppState& state, WatcherOptions options)
    : state_(state), options_(std::move(options)) {}

Watcher::~Watcher() {
    Stop();
}

void Watcher::OnChange(std::function<void(const WatchTargetRow&)> changed) {
    changed_ = std::move(changed);
}

WatcherStart Watcher::Start(std::string& error) {
    if (Running()) {
        return WatcherStart::AlreadyRunning;
    }
    if (loop_ != nullptr) {
        Stop();
    }
    auto loop = std::make_shared<Loop>(state_, options_);
    loop->Changed = changed_;
    bool owned = false;
    loop->Lock = WatchOwnerLock::Take(state_.WorkDir, error, owned);
    if (loop->Lock == nullptr) {
        return owned ? WatcherStart::OwnedElsewhere : WatcherStart::NoStore;
    }
    if (state_.Orders.Store() == nullptr) {
        error = state_.Orders.UnavailableReason();
        return WatcherStart::NoJournal;
    }
    const std::string path =
        options_.StorePath.empty() ? state_.PathInWorkDir(kWatchFileName) : options_.StorePath;
    loop->Store = WatchStore::Open(path, error);
    if (loop->Store == nullptr) {
        return WatcherStart::NoStore;
    }
    loop->Running = true;
    if (!Threads().Start([loop] {
            loop->Run();
            std::lock_guard lock(loop->Mutex);
            loop->Running = false;
            loop->Ended.notify_all();
        })) {
        error = "the watcher's thread cannot be started";
        return WatcherStart::NoStore;
    }
    loop_ = std::move(loop);
    return WatcherStart::Started;
}

void Watcher::Stop() {
    if (loop_ == nullptr) {
        return;
    }
    loop_->Stopping = true;
    Threads().WakeAll();
    std::unique_lock lock(loop_->Mutex);
    loop_->Ended.wait(lock, [&] { return !loop_->Running; });
    lock.unlock();
    loop_->Lock.reset();
}

bool Watcher::Running() const {
    if (loop_ == nullptr) {
        return false;
    }
    std::lock_guard lock(loop_->Mutex);
    return loop_->Running && !loop_->Stopping.load();
}

WatchSnapshot Watcher::Snapshot() const {
    return loop_ != nullptr ? loop_->Snapshot() : WatchSnapshot{};
}

} // namespace regsniper
