// What a CLI command learns from the engine's events: the end of the run it started (its
// reason decides the exit code), and, with --json, every event printed as a JSON line.
#pragma once
#include "cli/PrintQueue.h"
#include "core/runtime/EngineEvents.h"

#include <memory>
#include <mutex>
#include <optional>

namespace regsniper::cli {

class RunWatch : public EventSink {
public:
    // Watches the runs of `engine` (and of that snipe task); queues every event's JSON line on
    // `json` unless it is null.
    RunWatch(EngineKind engine, int task, std::shared_ptr<PrintQueue> json)
        : engine_(engine), task_(task), json_(std::move(json)) {}

    void OnEvent(const EngineEvent& event) override;

    // The reason of the watched run's end, once it came.
    std::optional<RunEndReason> EndReason() const;

private:
    const EngineKind engine_;
    const int task_;
    const std::shared_ptr<PrintQueue> json_;
    mutable std::mutex mutex_;
    std::optional<RunEndReason> reason_;
};

} // namespace regsniper::cli
