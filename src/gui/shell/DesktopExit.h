// The end of the desktop program, run while its main window is still on screen: every worker
// stopped (the GUI thread serving events meanwhile), then system.xml written, so that a failed
// save is shown in a box over the window rather than lost on stderr.
#pragma once

namespace regsniper {

class CMainApp;

void EndDesktopProgram(CMainApp& app);

} // namespace regsniper
