#include "cli/RunWatch.h"

#include "cli/EventJson.h"
#include "core/runtime/ThreadRegistry.h"

namespace regsniper::cli {

void RunWatch::OnEvent(const EngineEvent& event) {
    if (json_ != nullptr) {
        json_->Print(EventJsonLine(event) + "\n");
    }
    const auto* ended = std::get_if<RunEnded>(&event);
    if (ended == nullptr || ended->Engine != engine_ || ended->Task != task_) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        reason_ = ended->Reason;
    }
    Threads().WakeAll(); // the command's main thread waits for this
}

std::optional<RunEndReason> RunWatch::EndReason() const {
    std::lock_guard lock(mutex_);
    return reason_;
}

} // namespace regsniper::cli
