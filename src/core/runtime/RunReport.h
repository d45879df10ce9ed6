// The events of one engine run, told through the bus: its start, each attempt launched and
// finished, and its one end. The end comes at the first of: a success that ends the run
// (Finished with endsRun), or the launching over with no attempt of the run still in flight (then
// with the launcher's reason). So RunEnded follows every attempt of the run except those still in
// flight when a success ended it. The controller and the attempts of a run share one RunReport
// (through a shared_ptr).
#pragma once
#include "core/runtime/EventBus.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace regsniper {

class RunReport {
public:
    RunReport(EventBus& bus, EngineKind engine, int task);

    // RunEnded{Refused} of a run that never started, under a number of its own.
    static void Refused(EventBus& bus, EngineKind engine, int task, const std::string& message);

    uint64_t Run() const { return run_; }

    // `passes`: the batch's pass limit (0 for a snipe).
    void Started(const std::string& domain, int64_t domainCount,
                 std::vector<std::string> interfaces, int64_t passes = 0);

    // An attempt goes out now: counted in flight until its Finished. Returns its number (1 for
    // the run's first). `sinceMomentMs`: the launch relative to the scheduled moment, for a run
    // that began there; a batch attempt tells where it stands in its run.
    int64_t Launched(const std::string& domain, const std::string& interfaceName,
                     std::optional<double> sinceMomentMs = {}, const BatchPlace& place = {});

    // A worker that will launch attempts one after another (a batch worker) holds the end back
    // from before its thread starts until it is done, as an attempt in flight does.
    void BeginWork();
    void EndWork();

    // The attempt numbered `event.Attempt` has its reply (Run and WallMs are filled in here).
    // `endsRun`: its success ends the run now, with `message`, even when the launching was over
    // already (a stopped snipe whose attempt in flight caught the domain).
    void Finished(AttemptFinished event, bool endsRun = false, const std::string& message = {});

    // An interface of the run was held back (Run and WallMs are filled in here).
    void Held(InterfaceHeld event);

    // No attempt will be launched any more, for `reason` (with the message shown, if any).
    void LaunchingOver(RunEndReason reason, const std::string& message = {});

    // From now until ReleaseEvents the run's events wait here, in order, instead of going to the
    // bus: a scheduled moment's burst hands over all its attempts before anything else runs.
    // `expected`: room made ahead for that many events.
    void HoldEvents(size_t expected);
    void ReleaseEvents();

private:
    // Emits `event`, or keeps it while the events are held.
    void Tell(EngineEvent event);

    // Under mutex_: emits RunEnded once, when the run is over.
    void EndIfOver(std::unique_lock<std::mutex>& lock);

    EventBus& bus_;
    const EngineKind engine_;
    const int task_;
    const uint64_t run_;
    std::atomic<int64_t> launched_{0};

    std::mutex mutex_;
    int64_t inFlight_ = 0;
    bool launching_ = true;
    bool ended_ = false;
    RunEndReason reason_ = RunEndReason::Stopped;
    std::string message_;

    std::atomic<bool> holding_{false}; // read without heldMutex_ by the common case
    std::mutex heldMutex_;
    std::vector<EngineEvent> held_;
};

} // namespace regsniper
