#include "gui/shell/DesktopExit.h"

#include "app/CMainApp.h"
#include "core/batch/BatchEngine.h"
#include "core/interfaces/HttpClient.h"
#include "core/orders/Journal.h"
#include "core/runtime/ThreadRegistry.h"
#include "core/snipe/SnipeTask.h"
#include "gui/shell/GuiThread.h"

#include <QCoreApplication>
#include <QLabel>

#include <memory>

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

// A window that stays up while the exit waits says why; it holds nothing (no box, no button).
std::unique_ptr<QLabel> InFlightNotice() {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(CurrentHttpTimeouts().SendQuiet);
    auto notice = std::make_unique<QLabel>(
        QCoreApplication::translate("regsniper::DesktopExit",
                                    "正在等待已发出订单的结果（最多 %1 秒）……")
            .arg(seconds.count()));
    notice->setObjectName(kInFlightNoticeName);
    notice->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    notice->setMargin(16);
    notice->show();
    return notice;
}

} // namespace

void EndDesktopProgram(CMainApp& app) {
    // From here a worker's message goes to stderr: no box holds the exit.
    SetGuiClosing(true);
    StopOrdering(app.State);
    auto notice = OrdersInFlight(app.State.Orders) ? InFlightNotice() : nullptr;
    RunServingEvents([&app] {
        WaitForOrdersInFlight(app.State.Orders, [] { return false; });
        Threads().StopAll();
    });
    notice.reset();
    // Its message, if any, comes from this (the GUI) thread and so still gets its box.
    app.Exit();
}

} // namespace regsniper
