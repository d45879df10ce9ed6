// The alerts' consumer of engine events: a success, and (for the targets that want it) a run
// that ended without one, become alerts delivered on threads of their own, one per target, so
// neither the engines nor the other consumers ever wait for a chat service.
#pragma once
#include "core/alerts/AlertDelivery.h"
#include "core/runtime/EngineEvents.h"
#include "core/settings/ImplementerSettings.h"

#include <map>
#include <mutex>

namespace regsniper {

class AlertSink : public EventSink {
public:
    // The targets and the retry pause are read from `settings` at each alert, so a changed
    // switch holds at once.
    explicit AlertSink(const SettingsTable& settings);

    void OnEvent(const EngineEvent& event) override;

private:
    struct RunInfo {
        std::string Domain;
        std::string Interfaces;
        bool Succeeded = false;
    };
    void Send(const Alert& alert);

    const SettingsTable& settings_;
    std::mutex mutex_;
    std::map<uint64_t, RunInfo> runs_;
};

// Delivers `alert` to every target in `targets` at once, one thread each, and returns at once.
void DispatchAlert(const std::vector<AlertTarget>& targets, const Alert& alert,
                   const AlertDeliveryOptions& options);

} // namespace regsniper
