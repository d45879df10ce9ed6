#include "cli/Interrupt.h"

#include "core/platform/ConsoleInterrupt.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace regsniper::cli {

namespace {

std::atomic<int> interrupts{0};
std::atomic<int> absorbed{0}; // interrupts that are a command's normal end
std::mutex handlerLock;
std::function<void()> handler; // guarded by handlerLock

void Interrupted() {
    ++interrupts;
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
    return interrupts.load() > absorbed.load();
}

void FirstInterruptEndsNormally() {
    absorbed = 1;
}

} // namespace regsniper::cli
