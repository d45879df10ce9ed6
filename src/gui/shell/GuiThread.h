// Running work on the GUI thread from any thread, and the program's "closing" state in which
// nothing waits for the GUI thread any more (so ending workers can never block the exit).
#pragma once
#include <functional>

namespace regsniper {

bool OnGuiThread();

// Runs `work` on the GUI thread and returns once it has run: directly when called there,
// otherwise queued to it while the caller waits. Returns false, without running it, once the
// program is closing.
bool RunOnGuiThread(const std::function<void()>& work);

// Set when the main window has ended: from then on RunOnGuiThread runs nothing.
void SetGuiClosing(bool closing);
bool GuiClosing();

// Runs `work` on a thread of its own and returns once it has run, the GUI thread serving its
// events meanwhile (a worker may be waiting on one).
void RunServingEvents(const std::function<void()>& work);

// The exit of the desktop program: marks it closing, then stops every worker thread through the
// registry while still serving the GUI thread's events.
void StopWorkersServingEvents();

} // namespace regsniper
