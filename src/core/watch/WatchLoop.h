// The watcher's loop, shared by its files: the loop's own state and turn (WatchLoop.cpp) and the
// jobs it starts on threads of their own, look-ups, armings, firings and the clock check
// (WatchJobs.cpp). The loop's thread alone touches the targets and watch.db; a job hands what it
// found back as a Change.
#pragma once
#include "core/app/AppState.h"
#include "core/runtime/ThreadRegistry.h"
#include "core/snipe/MomentStart.h"
#include "core/watch/WatchLookup.h"
#include "core/watch/WatchOwnerLock.h"
#include "core/watch/WatchStore.h"
#include "core/watch/Watcher.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace regsniper {

struct Watcher::Loop {
    // Another process's changes to watch.db show within this.
    static constexpr int64_t kReloadMs = 1000;
    // The status file: at most this often while anything changes, at least this often.
    static constexpr int64_t kStatusEveryMs = 1000;
    static constexpr int64_t kStatusHeartbeatMs = 5000;
    // ... and not within this after a firing began (writing it costs the firing CPU).
    static constexpr int64_t kQuietAfterFiringMs = 500;
    // The SNTP check, and the step of the clock that arms the armed targets again.
    static constexpr int64_t kClockCheckMs = 15 * 60 * 1000;
    static constexpr double kClockStepMs = 50;
    // An ambiguous target asks the journal whether it was resolved.
    static constexpr int64_t kStandingCheckMs = 60 * 1000;
    // The warm requests of a polled target are made again after this.
    static constexpr int64_t kWarmForMs = 30 * 1000;
    // Look-ups running at once.
    static constexpr int kLookupsAtOnce = 16;

    // The wall clock, milliseconds since the epoch.
    static int64_t WallMs();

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
    int64_t QuietUntilMs = 0;       // a firing began: the status file waits until then
    std::optional<double> OffsetMs; // the clock's last measured offset
    int LookupsRunning = 0;
    int Jobs = 0;                                           // jobs started and not yet over
    std::vector<std::shared_ptr<std::atomic<bool>>> Rearms; // armed targets' re-arm flags

    mutable std::mutex Mutex; // guards what follows
    std::condition_variable Ended;
    std::condition_variable Arrived; // a change was posted
    bool Running = false;
    std::vector<Change> Changes;
    WatchSnapshot Shown;
    std::map<std::string, size_t> RowOfDomain; // place in Shown.Targets
    std::optional<double> MeasuredMs;          // the clock check's answer, for the loop

    int64_t PollMs() const { return std::max(100, State.Settings.GetNumber("watch_poll_ms")); }
    int Parallel() const { return std::max(1, State.Settings.GetNumber("watch_parallel")); }
    bool Stopped() const { return Stopping.load() || Threads().Stopping(); }

    void Post(Change change) {
        {
            std::lock_guard lock(Mutex);
            Changes.push_back(std::move(change));
            // Under the lock: once it is released the loop may end, and this job must not
            // touch it any more.
            Arrived.notify_all();
        }
        Threads().WakeAll();
    }
    bool HasChanges() const {
        std::lock_guard lock(Mutex);
        return !Changes.empty();
    }

    // --- watch.db and the snapshot

    void SetState(Tracked& tracked, WatchState state, const std::string& reason, int64_t now);

    void Show(const Tracked& tracked, bool changed);

    void Unshow(const std::string& domain);

    // Another process changed watch.db (added, removed or edited targets): take its rows.
    void Reload(int64_t now);

    // --- the start: what the journal knows comes first

    void Recover(int64_t now);

    // What the journal says of the target: its success makes it won, an unclear order keeps it
    // ambiguous. False when neither is so.
    bool TakeStanding(Tracked& tracked, int64_t now);

    // --- planning

    void Plan(Tracked& tracked, int64_t now);

    void Apply(Change& change, int64_t now);

    void TakeLookup(Tracked& tracked, const WatchLookupResult& looked, int64_t now);

    // --- jobs

    bool StartJob(Tracked& tracked, std::function<void()> body);

    std::function<bool()> StoppedOr(const std::shared_ptr<std::atomic<bool>>& calledOff) const {
        return [this, calledOff] { return Stopped() || calledOff->load(); };
    }

    void StartLookup(Tracked& tracked);

    std::shared_ptr<MomentStart> MakeWarm(const WatchTarget& target);

    void StartFiring(Tracked& tracked);

    void Fire(const WatchTarget& target, std::shared_ptr<MomentStart> ready,
              const std::function<bool()>& stopped, bool atMoment);

    std::chrono::system_clock::time_point FiresAt(const WatchTarget& target) const;

    void StartArming(Tracked& tracked, std::chrono::system_clock::time_point firesAt);

    void StartClockCheck(int64_t now);

    void TakeClock(int64_t now);

    // --- one turn

    void Turn(int64_t now);

    void Consider(Tracked& tracked, int64_t now);

    // The next instant a turn has work: the earliest look-up or arming due, at most a reload
    // away.
    int64_t NextTurnMs(int64_t now) const;

    void WriteStatus(int64_t now);

    WatchSnapshot Snapshot() const {
        std::lock_guard lock(Mutex);
        return Shown;
    }

    void Run();
};

} // namespace regsniper
