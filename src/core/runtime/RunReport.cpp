#include "core/runtime/RunReport.h"

namespace regsniper {

RunReport::RunReport(EventBus& bus, EngineKind engine, int task)
    : bus_(bus), engine_(engine), task_(task), run_(bus.NewRun()) {}

void RunReport::Refused(EventBus& bus, EngineKind engine, int task, const std::string& message) {
    bus.Emit(RunEnded{bus.NewRun(), engine, task, RunEndReason::Refused, message, WallClockMs()});
}

void RunReport::Started(const std::string& domain, int64_t domainCount,
                        std::vector<std::string> interfaces, int64_t passes) {
    Tell(RunStarted{run_, engine_, task_, domain, domainCount, std::move(interfaces), WallClockMs(),
                    passes});
}

int64_t RunReport::Launched(const std::string& domain, const std::string& interfaceName,
                            std::optional<double> sinceMomentMs, const BatchPlace& place) {
    {
        std::lock_guard lock(mutex_);
        ++inFlight_;
    }
    const int64_t attempt = ++launched_;
    Tell(AttemptLaunched{run_, domain, interfaceName, attempt, WallClockMs(), MonotonicNs(),
                         sinceMomentMs, place});
    return attempt;
}

void RunReport::BeginWork() {
    std::lock_guard lock(mutex_);
    ++inFlight_;
}

void RunReport::EndWork() {
    std::unique_lock lock(mutex_);
    --inFlight_;
    EndIfOver(lock);
}

void RunReport::Finished(AttemptFinished event, bool endsRun, const std::string& message) {
    event.Run = run_;
    event.WallMs = WallClockMs();
    std::unique_lock lock(mutex_);
    --inFlight_;
    if (endsRun && !ended_) {
        launching_ = false;
        inFlight_ = 0; // the attempts still in flight no longer hold the end back
        reason_ = RunEndReason::Success;
        message_ = message;
    }
    // Under the lock, so the attempt's own event comes before the end it brings about.
    Tell(std::move(event));
    EndIfOver(lock);
}

void RunReport::Held(InterfaceHeld event) {
    event.Run = run_;
    event.WallMs = WallClockMs();
    Tell(std::move(event));
}

void RunReport::LaunchingOver(RunEndReason reason, const std::string& message) {
    std::unique_lock lock(mutex_);
    // The first reason stands; a later call, or one after a winning success, changes nothing.
    if (!launching_) {
        return;
    }
    launching_ = false;
    reason_ = reason;
    message_ = message;
    EndIfOver(lock);
}

void RunReport::HoldEvents(size_t expected) {
    std::lock_guard lock(heldMutex_);
    held_.reserve(expected);
    holding_ = true;
}

void RunReport::ReleaseEvents() {
    std::lock_guard lock(heldMutex_);
    for (EngineEvent& event : held_) {
        bus_.Emit(std::move(event));
    }
    held_.clear();
    // Cleared last, under the lock: an event told meanwhile waits for the lock and then goes
    // out after the held ones.
    holding_ = false;
}

void RunReport::Tell(EngineEvent event) {
    if (holding_) {
        std::lock_guard lock(heldMutex_);
        if (holding_) {
            held_.push_back(std::move(event));
            return;
        }
    }
    bus_.Emit(std::move(event));
}

void RunReport::EndIfOver(std::unique_lock<std::mutex>&) {
    if (ended_ || launching_ || inFlight_ > 0) {
        return;
    }
    ended_ = true;
    Tell(RunEnded{run_, engine_, task_, reason_, message_, WallClockMs()});
}

} // namespace regsniper
