/*
 * Follows each run from RunStarted to RunEnded in `runs_` and decides which events become alerts.
 * OnEvent calls Send with `mutex_` held; Send picks the targets and DispatchAlert gives each a
 * thread, so the lock is not held during a delivery. Those threads work on copies and share only
 * the `inFlight_` counter, never the sink itself.
 */
#include "core/alerts/AlertSink.h"

#include "core/runtime/ThreadRegistry.h"

#include <utility>

namespace regsniper {

namespace {

std::string JoinNames(const std::vector<std::string>& names) {
    std::string joined;
    for (const auto& name : names) {
        joined += (joined.empty() ? "" : "、") + name;
    }
    return joined;
}

} // namespace

void DispatchAlert(const std::vector<AlertTarget>& targets, const Alert& alert,
                   const AlertDeliveryOptions& options, AlertResultHandler onResult) {
    for (size_t i = 0; i < targets.size(); ++i) {
        // Everything is captured by value, since the caller's list and alert may be gone before
        // the thread runs.
        const bool started = Threads().Start([target = targets[i], alert, options, onResult, i] {
            const AlertResult result = DeliverAlert(target, alert, options);
            if (onResult) {
                onResult(i, result);
            }
        });
        // Here the handler runs on the calling thread, for AlertSink with `mutex_` held, so its
        // handler must not take that lock. The call also keeps the count in `inFlight_` balanced.
        if (!started && onResult) {
            onResult(i, AlertResult{targets[i].Name, false, 0, "the program is ending"});
        }
    }
}

// Only a reference is kept: `settings` must outlive the sink.
AlertSink::AlertSink(const SettingsTable& settings) : settings_(settings) {}

void AlertSink::Send(const Alert& alert) {
    std::vector<AlertTarget> targets = EnabledAlertTargets(settings_);
    if (alert.Kind == AlertKind::EndedEmpty) {
        std::erase_if(targets, [](const AlertTarget& t) { return !t.OnEnd; });
    }
    *inFlight_ += static_cast<int>(targets.size());
    // The count was raised for all targets beforehand; otherwise a quick delivery could lower it
    // first and Delivering would turn false too early.
    DispatchAlert(targets, alert, AlertDeliveryOptionsFrom(settings_),
                  [inFlight = inFlight_](size_t, const AlertResult&) {
                      // Lowered before the wake-up, so a woken waiter sees the new count.
                      --*inFlight;
                      Threads().WakeAll(); // whoever waits for the deliveries re-checks
                  });
}

bool AlertSink::Delivering() const {
    return *inFlight_ > 0;
}

void AlertSink::OnEvent(const EngineEvent& event) {
    std::lock_guard lock(mutex_);
    if (const auto* started = std::get_if<RunStarted>(&event)) {
        // Kept for the alert at the run's end, which takes its domain and interfaces from here; a
        // batch of 12 domains reads "12 个域名".
        runs_[started->Run] = {started->Engine == EngineKind::Batch
                                   ? std::to_string(started->DomainCount) + " 个域名"
                                   : started->Domain,
                               JoinNames(started->Interfaces), false};
    } else if (const auto* finished = std::get_if<AttemptFinished>(&event)) {
        if (finished->Verdict == AttemptVerdict::Success) {
            runs_[finished->Run].Succeeded = true;
            Send({AlertKind::Success, finished->Domain, finished->Interface, finished->WallMs});
        } else if (finished->Outcome == OrderState::Ambiguous &&
                   !std::exchange(runs_[finished->Run].Unclear, true)) {
            // Once a run: the order may have bought the domain, and someone must find out.
            Send({AlertKind::Unclear, finished->Domain, finished->Interface, finished->WallMs});
        }
    } else if (const auto* ended = std::get_if<RunEnded>(&event)) {
        auto it = runs_.find(ended->Run);
        if (it != runs_.end()) {
            // A run refused at its start never tried anything: nothing to tell.
            if (!it->second.Succeeded && ended->Reason != RunEndReason::Success &&
                ended->Reason != RunEndReason::Refused) {
                Send({AlertKind::EndedEmpty, it->second.Domain, it->second.Interfaces,
                      ended->WallMs});
            }
            // Erased whatever the reason, so the map holds no ended run.
            runs_.erase(it);
        }
    }
}

} // namespace regsniper
