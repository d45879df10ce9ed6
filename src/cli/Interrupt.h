// Ctrl-C and SIGTERM: every command ends promptly with exit code 130. A command that has work
// to wind down (a run of attempts, a reply in flight) takes the signal over with OnInterrupt;
// any other command ends at once, where it stands: it writes its files atomically, so each is
// either complete or not written.
#pragma once
#include <functional>

namespace regsniper::cli {

// The exit code of a command ended by Ctrl-C or SIGTERM.
inline constexpr int kInterruptedExitCode = 130;

// Blocks SIGINT and SIGTERM in every thread and starts the thread that waits for them (call
// first in main, before any other thread starts). Until a command calls OnInterrupt, a signal
// ends the process at once with kInterruptedExitCode.
void HandleInterruptSignals();

// From now on SIGINT or SIGTERM runs `onInterrupt` (on the signal thread, not in a signal
// handler) instead of ending the process.
void OnInterrupt(std::function<void()> onInterrupt);

// True once SIGINT or SIGTERM has arrived: the command's own result then gives way to
// kInterruptedExitCode.
bool WasInterrupted();

// For a service that runs until it is told to stop: the first SIGINT or SIGTERM is its normal
// end (its own exit code stands, what it waits for at its end is still waited for); only a
// second one counts as interrupted.
void FirstInterruptEndsNormally();

} // namespace regsniper::cli
