#include "SnipeFixture.h"

#include <mutex>

namespace regsniper::test {

void GiveTask(AppState& state, int task, const std::string& domain, ApiList interfaces,
              int32_t interval) {
    TaskSlot slot = state.Task(task);
    {
        std::lock_guard lock(state.TasksLock);
        slot.Domain.Domain = domain;
    }
    {
        std::lock_guard lock(state.InterfacesLock);
        slot.Interfaces = std::move(interfaces);
    }
    slot.Interval = interval;
}

TaskLabels WatchTask(AppState& state, int task) {
    TaskLabels labels;
    TaskSlot slot = state.Task(task);
    slot.CountLabel.Set(labels.Count);
    slot.StartLabel.Set(labels.StartStop);
    slot.LogFeed.Set(labels.Log);
    return labels;
}

SnipeFixture::SnipeFixture() {
    using namespace std::chrono_literals;
    state_.Snipe.WhoisTimeout = 400ms;
}

SnipeFixture::~SnipeFixture() {
    // As the program's exit: the recorder goes first, so that no box holds a stopping thread,
    // and no thread outlives the state it works on.
    messages_.reset();
    Threads().StopAll();
}

} // namespace regsniper::test
