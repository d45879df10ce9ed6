// Ctrl-C and SIGTERM for the long-running commands: a clean stop instead of a killed process.
#pragma once
#include <functional>

namespace regsniper::cli {

// Blocks SIGINT and SIGTERM in every thread (call first in main, before any thread starts).
void BlockInterruptSignals();

// From now on SIGINT or SIGTERM runs `onInterrupt` (on a thread of its own, not in a signal
// handler). Call once.
void OnInterrupt(std::function<void()> onInterrupt);

} // namespace regsniper::cli
