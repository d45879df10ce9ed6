#include "core/platform/ConsoleInterrupt.h"

#include <windows.h>

#include <atomic>

namespace regsniper {

namespace {

std::atomic<void (*)()> handler{nullptr};

// Windows calls this on a thread it starts for each event; returning TRUE keeps the default
// handler (which ends the process at once) from running.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        handler.load()();
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

void WatchConsoleInterrupts(void (*onInterrupt)()) {
    handler = onInterrupt;
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

} // namespace regsniper
