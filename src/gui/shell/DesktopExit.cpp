#include "gui/shell/DesktopExit.h"

#include "app/CMainApp.h"
#include "core/batch/BatchEngine.h"
#include "core/orders/Journal.h"
#include "core/runtime/ThreadRegistry.h"
#include "core/snipe/SnipeTask.h"
#include "gui/shell/GuiThread.h"

namespace regsniper {

namespace {

// The tasks and the batch launch nothing more, and an order not sent yet (a scheduled start's
// too) is refused; the orders in flight go on.
void StopOrdering(AppState& state) {
    state.Orders.Closing = true;
    StopTask(state, 1);
    StopTask(state, 2);
    if (state.BatchRunning.load() != 0) {
        StopBatch(state);
    }
    Threads().WakeAll();
}

} // namespace

void EndDesktopProgram(CMainApp& app) {
    // From here a worker's message goes to stderr: no box holds the exit.
    SetGuiClosing(true);
    StopOrdering(app.State);
    RunServingEvents([&app] {
        WaitForOrdersInFlight(app.State.Orders, [] { return false; });
        Threads().StopAll();
    });
    // Its message, if any, comes from this (the GUI) thread and so still gets its box.
    app.Exit();
}

} // namespace regsniper
