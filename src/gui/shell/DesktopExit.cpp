#include "gui/shell/DesktopExit.h"

#include "app/CMainApp.h"
#include "gui/shell/GuiThread.h"

namespace regsniper {

void EndDesktopProgram(CMainApp& app) {
    StopWorkersServingEvents();
    // Its message, if any, comes from this (the GUI) thread and so still gets its box.
    app.Exit();
}

} // namespace regsniper
