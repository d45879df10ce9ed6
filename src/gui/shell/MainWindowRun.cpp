#include "gui/shell/MainWindowRun.h"

#include "gui/shell/CMainDlg.h"

#include <QApplication>
#include <QEventLoop>

namespace regsniper {

void RunMainWindow(CMainDlg& window) {
    // A hidden main window leaves no window on screen; closing a box then must not end the
    // program.
    QApplication::setQuitOnLastWindowClosed(false);
    QEventLoop loop;
    QObject::connect(&window, &QDialog::finished, &loop, &QEventLoop::quit);
    window.show();
    loop.exec();
}

} // namespace regsniper
