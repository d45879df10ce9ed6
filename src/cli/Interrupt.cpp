#include "cli/Interrupt.h"

#include "core/platform/ConsoleInterrupt.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace regsniper::cli {

namespace {

std::atomic<bool> interrupted{false};
std::mutex handlerLock;
std::function<void()> handler; // guarded by handlerLock

void Interrupted() {
    interrupted = true;
    std::function<void()> onInterrupt;
    {
        std::lock_guard lock(handlerLock);
        onInterrupt = handler;
    }
    if (!onInterrupt) {
        std::_Exit(kInterruptedExitCode);
    }
    onInterrupt();
}

} // namespace

void HandleInterruptSignals() {
    WatchConsoleInterrupts(Interrupted);
}

void OnInterrupt(std::function<void()> onInterrupt) {
    std::lock_guard lock(handlerLock);
    handler = std::move(onInterrupt);
}

bool WasInterrupted() {
    return interrupted;
}

} // namespace regsniper::cli
