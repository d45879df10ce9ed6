// regsniper: the desktop program. The application object (system.xml read), then the main
// window run modally; when it ends every worker is stopped and system.xml written. It works in
// the folder given as its one argument, else (installed) the user's folder, else the current one.
#include "core/interfaces/HttpClient.h"
#include "core/shell/CMainApp.h"
#include "core/shell/Messages.h"
#include "core/shell/WorkDirLocation.h"
#include "gui/shell/CMainDlg.h"
#include "gui/shell/GuiMessageSink.h"
#include "gui/shell/GuiThread.h"

#include <QApplication>

int main(int argc, char** argv) {
    using namespace regsniper;
    HttpGlobalInit(); // before Qt or the program start any thread
    QApplication application(argc, argv);
    // Before the application object: a system.xml that cannot be read is reported in a box.
    SetMessageSink(std::make_shared<GuiMessageSink>());
    if (!EnterWorkDir(argc > 1 ? argv[1] : "")) {
        return 1;
    }
    {
        CMainApp app;
        {
            CMainDlg dialog;
            dialog.exec();
        }
        // A worker may be waiting for a message box: serve the GUI thread while they all end.
        StopWorkersServingEvents();
    }
    SetMessageSink(nullptr);
    return 0;
}
