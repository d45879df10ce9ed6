// Ctrl-C and its kin (SIGTERM on Linux; closing the console, logging off or shutting down on
// Windows) delivered to a plain function on a thread of its own, never in a signal handler.
#pragma once

namespace regsniper {

// Starts the watch for the rest of the process: call first in main, before any other thread
// starts (on Linux the signals are blocked in every thread it starts later). `onInterrupt` runs
// once per arrival.
void WatchConsoleInterrupts(void (*onInterrupt)());

} // namespace regsniper
