// Runs the main window for as long as the program lives: shown as a plain window, not a modal
// dialog, so that hiding it to the tray leaves every task, the batch and the timer running. The
// run ends only when the window itself ends (done: Esc or the close box answered, the tray's
// "退出", the updater), or when the application is told to quit (the session ending).
#pragma once

namespace regsniper {

class CMainDlg;

void RunMainWindow(CMainDlg& window);

} // namespace regsniper
