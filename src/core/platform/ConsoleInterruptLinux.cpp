#include "core/platform/ConsoleInterrupt.h"

#include <csignal>
#include <pthread.h>
#include <thread>

namespace regsniper {

namespace {

sigset_t InterruptSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

} // namespace

void WatchConsoleInterrupts(void (*onInterrupt)()) {
    sigset_t set = InterruptSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // Waits for the signals for the rest of the process; never joined, holds no program state.
    std::thread([onInterrupt] {
        sigset_t signals = InterruptSignals();
        int signal = 0;
        while (sigwait(&signals, &signal) == 0) {
            onInterrupt();
        }
    }).detach();
}

} // namespace regsniper
