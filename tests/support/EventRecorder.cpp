/*
 * Stores delivered events under one mutex and lets a test read, await or block them. One condition
 * variable serves both directions: a held delivery sleeps on it until Release, and WaitForEnd
 * sleeps on it until a new event is stored. Readers get copies, so they can work on them while
 * deliveries go on.
 */
#include "support/EventRecorder.h"

namespace regsniper::test {

void EventRecorder::OnEvent(const EngineEvent& event) {
    std::unique_lock lock(mutex_);
    waiting_ = held_;
    changed_.notify_all();
    // The wait gives up the mutex, so the other methods still work meanwhile. The event is stored
    // only afterwards and is absent from Events() while held.
    changed_.wait(lock, [&] { return !held_; });
    waiting_ = false;
    events_.push_back(event);
    changed_.notify_all();
}

std::vector<EngineEvent> EventRecorder::Events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

std::vector<std::string> EventRecorder::Lines() const {
    std::vector<std::string> lines;
    // Events() takes the mutex itself; locking it here as well would deadlock.
    for (const EngineEvent& event : Events()) {
        lines.push_back(Line(event));
    }
    return lines;
}

// Searches the whole list, so an end recorded before the call counts at once. Returns false when
// the limit passes first.
bool EventRecorder::WaitForEnd(std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] {
        for (const EngineEvent& event : events_) {
            if (std::holds_alternative<RunEnded>(event)) {
                return true;
            }
        }
        return false;
    });
}

void EventRecorder::Hold() {
    std::lock_guard lock(mutex_);
    held_ = true;
}

void EventRecorder::Release() {
    std::lock_guard lock(mutex_);
    held_ = false;
    changed_.notify_all();
}

bool EventRecorder::Holding() const {
    std::lock_guard lock(mutex_);
    return waiting_;
}

std::string EventRecorder::Line(const EngineEvent& event) {
    // std::visit needs an overload for each event type, so a new type without one fails to
    // compile.
    struct Describe {
        std::string operator()(const RunStarted&) const { return "started"; }
        std::string operator()(const AttemptLaunched& e) const {
            return "launched " + std::to_string(e.Attempt);
        }
        std::string operator()(const AttemptFinished& e) const {
            return "finished " + std::to_string(e.Attempt) + " " + AttemptVerdictName(e.Verdict);
        }
        std::string operator()(const InterfaceHeld& e) const {
            return std::string("held ") + HoldKindName(e.Kind) + " " + e.Interface;
        }
        std::string operator()(const RunEnded& e) const {
            std::string line = std::string("ended ") + RunEndReasonName(e.Reason);
            return e.Message.empty() ? line : line + " " + e.Message;
        }
    };
    return std::visit(Describe{}, event);
}

} // namespace regsniper::test
