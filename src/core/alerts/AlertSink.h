// The alerts' consumer of engine events: a success, and (for the targets that want it) a run
// that ended without one, become alerts delivered on threads of their own, one per target, so
// neither the engines nor the other consumers ever wait for a chat service.
#pragma once
#include "core/alerts/AlertDelivery.h"
#include "core/runtime/EngineEvents.h"
#include "core/settings/ImplementerSettings.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace regsniper {

class AlertSink : public EventSink {
public:
    // The targets and the retry pause are read from `settings` at each alert, so a changed
    // switch holds at once.
    explicit AlertSink(const SettingsTable& settings);

    void OnEvent(const EngineEvent& event) override;

    // True while an alert it sent is still being delivered (tried again, waiting for a reply).
    bool Delivering() const;

private:
    struct RunInfo {
        std::string Domain;
        std::string Interfaces;
        bool Succeeded = false;
        bool Unclear = false; // its first ambiguous order was alerted
    };
    void Send(const Alert& alert);

    const SettingsTable& settings_;
    std::mutex mutex_;
    std::map<uint64_t, RunInfo> runs_;
    // Deliveries not yet over; shared with their threads, which may outlive the sink.
    std::shared_ptr<std::atomic<int>> inFlight_ = std::make_shared<std::atomic<int>>(0);
};

// Each target's result, with the target's place in the list it came from.
using AlertResultHandler = std::function<void(size_t index, const AlertResult& result)>;

// Delivers `alert` to every target in `targets` at once, one thread each, and returns at once.
// `onResult`, when set, gets each target's result on its delivery thread; once the program is
// ending no delivery starts and it gets a failed result at once.
void DispatchAlert(const std::vector<AlertTarget>& targets, const Alert& alert,
                   const AlertDeliveryOptions& options, AlertResultHandler onResult = {});

} // namespace regsniper
