#include "gui/shell/GuiThread.h"

#include "core/runtime/ThreadRegistry.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <atomic>
#include <thread>

namespace regsniper {

namespace {
std::atomic<bool> closing{false};
}

bool OnGuiThread() {
    auto* application = QCoreApplication::instance();
    return application != nullptr && QThread::currentThread() == application->thread();
}

bool RunOnGuiThread(const std::function<void()>& work) {
    if (closing.load()) {
        return false;
    }
    // Needed before the blocking call below, which would deadlock if made from the GUI thread
    // itself.
    if (OnGuiThread()) {
        work();
        return true;
    }
    auto* application = QCoreApplication::instance();
    if (application == nullptr) {
        return false;
    }
    bool ran = false;
    QMetaObject::invokeMethod(
        application,
        [&] {
            // Checked again here: the program may have begun closing while this call waited.
            if (!closing.load()) {
                work();
                ran = true;
            }
        },
        Qt::BlockingQueuedConnection);
    return ran;
}

void SetGuiClosing(bool value) {
    closing.store(value);
}

bool GuiClosing() {
    return closing.load();
}

void RunServingEvents(const std::function<void()>& work) {
    QEventLoop loop;
    std::thread worker([&loop, &work] {
        work();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
}

void StopWorkersServingEvents() {
    SetGuiClosing(true);
    RunServingEvents([] { Threads().StopAll(); });
}

} // namespace regsniper
