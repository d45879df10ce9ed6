/*
 * Turns SIGINT and SIGTERM into ordinary calls on a dedicated thread that waits for them with
 * sigwait. The signals are blocked before that thread starts, and threads created later inherit
 * the mask, so none of them is interrupted directly. Each signal sets the flag first, then runs
 * the registered function or, without one, ends the process.
 */
#include "cli/Interrupt.h"

#include <atomic>
#include <csignal>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace regsniper::cli {

namespace {

std::atomic<bool> interrupted{false};
std::mutex handlerLock;
std::function<void()> handler; // guarded by handlerLock

sigset_t InterruptSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

} // namespace

void HandleInterruptSignals() {
    sigset_t set = InterruptSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // Waits for the signals for the rest of the process; never joined, holds no program state.
    std::thread([] {
        sigset_t signals = InterruptSignals();
        int signal = 0;
        while (sigwait(&signals, &signal) == 0) {
            interrupted = true;
            std::function<void()> onInterrupt;
            {
                std::lock_guard lock(handlerLock);
                // Copied so that the call happens without the lock; a function that itself calls
                // OnInterrupt would otherwise deadlock.
                onInterrupt = handler;
            }
            if (!onInterrupt) {
                _exit(kInterruptedExitCode);
            }
            onInterrupt();
        }
    }).detach();
}

void OnInterrupt(std::function<void()> onInterrupt) {
    std::lock_guard lock(handlerLock);
    handler = std::move(onInterrupt);
}

bool WasInterrupted() {
    return interrupted;
}

} // namespace regsniper::cli
