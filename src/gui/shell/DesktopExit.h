// The end of the desktop program, run while its main window is still on screen: nothing new is
// ordered, the orders in flight are waited for (up to the send time-out: their replies may have
// bought a domain; what is left then is cut short and stays ambiguous), every worker stopped
// (the GUI thread serving events meanwhile, no box opened for a worker), then system.xml
// written, so that a failed save is shown in a box over the window rather than lost on stderr.
#pragma once

namespace regsniper {

class CMainApp;

// The object name of the small window that says the exit waits for orders in flight.
inline constexpr const char* kInFlightNoticeName = "OrdersInFlightNotice";

void EndDesktopProgram(CMainApp& app);

} // namespace regsniper
