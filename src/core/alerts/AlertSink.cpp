#include "core/alerts/AlertSink.h"

#include "core/runtime/ThreadRegistry.h"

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
                   const AlertDeliveryOptions& options) {
    for (const auto& target : targets) {
        Threads().Start([target, alert, options] { DeliverAlert(target, alert, options); });
    }
}

AlertSink::AlertSink(const SettingsTable& settings) : settings_(settings) {}

void AlertSink::Send(const Alert& alert) {
    std::vector<AlertTarget> targets = EnabledAlertTargets(settings_);
    if (alert.Kind == AlertKind::EndedEmpty) {
        std::erase_if(targets, [](const AlertTarget& t) { return !t.OnEnd; });
    }
    DispatchAlert(targets, alert, AlertDeliveryOptionsFrom(settings_));
}

void AlertSink::OnEvent(const EngineEvent& event) {
    std::lock_guard lock(mutex_);
    if (const auto* started = std::get_if<RunStarted>(&event)) {
        runs_[started->Run] = {started->Engine == EngineKind::Batch
                                   ? std::to_string(started->DomainCount) + " 个域名"
                                   : started->Domain,
                               JoinNames(started->Interfaces), false};
    } else if (const auto* finished = std::get_if<AttemptFinished>(&event)) {
        if (finished->Verdict == AttemptVerdict::Success) {
            runs_[finished->Run].Succeeded = true;
            Send({AlertKind::Success, finished->Domain, finished->Interface, finished->WallMs});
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
            runs_.erase(it);
        }
    }
}

} // namespace regsniper
