// Records engine events as short lines a test compares with a table:
//   "started", "launched 2", "finished 2 failure", "ended limit 任务1退出"
// and can hold every delivery (a stuck consumer) until released.
#pragma once
#include "core/runtime/EngineEvents.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace regsniper::test {

class EventRecorder : public EventSink {
public:
    void OnEvent(const EngineEvent& event) override;

    std::vector<EngineEvent> Events() const;
    std::vector<std::string> Lines() const;
    // Waits (at most `limit`) until a RunEnded has been recorded.
    bool WaitForEnd(std::chrono::milliseconds limit) const;

    // While held, each delivery waits until Release (a test must release before the state goes).
    void Hold();
    void Release();
    // True once a delivery is waiting in Hold.
    bool Holding() const;

    static std::string Line(const EngineEvent& event);

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<EngineEvent> events_;
    bool held_ = false;
    bool waiting_ = false;
};

} // namespace regsniper::test
