#include "cli/Interrupt.h"

#include <csignal>
#include <pthread.h>
#include <thread>

namespace regsniper::cli {

namespace {
sigset_t InterruptSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}
} // namespace

void BlockInterruptSignals() {
    sigset_t set = InterruptSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void OnInterrupt(std::function<void()> onInterrupt) {
    // Waits for the signal for the rest of the process; never joined, holds no program state.
    std::thread([onInterrupt = std::move(onInterrupt)] {
        sigset_t set = InterruptSignals();
        int signal = 0;
        while (sigwait(&set, &signal) == 0) {
            onInterrupt();
        }
    }).detach();
}

} // namespace regsniper::cli
