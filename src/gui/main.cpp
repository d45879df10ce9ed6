// regsniper: the desktop program. The application object (system.xml read), then the main
// window run until it ends (hidden in the tray it keeps running), the engines' runs recorded in
// history.db and their successes alerted; as it ends, every worker is stopped and system.xml
// written while the window is still on screen, so that a failed save can be shown. It works in the
// folder given as its one argument, else (installed) the user's folder, else the current one.
#include "app/CMainApp.h"
#include "core/interfaces/HttpClient.h"
#include "core/runtime/Messages.h"
#include "core/settings/ImplementerSettings.h"
#include "core/shell/WorkDirLocation.h"
#include "gui/shell/CMainDlg.h"
#include "gui/shell/DesktopExit.h"
#include "gui/shell/GuiMessageSink.h"
#include "gui/shell/MainWindowRun.h"

#include <QApplication>

int main(int argc, char** argv) {
    using namespace regsniper;
    HttpGlobalInit(); // before Qt or the program start any thread
    QApplication application(argc, argv);
    // Before the application object: a system.xml that cannot be read is reported in a box.
    const auto messages = std::make_shared<GuiMessageSink>();
    SetMessageSink(messages);
    if (!EnterWorkDir(argc > 1 ? argv[1] : "")) {
        return 1;
    }
    // While system.xml is read the settings are still their defaults.
    messages->SetCaption([] { return SettingsTable().Get("caption"); });
    {
        CMainApp app;
        messages->SetCaption([&settings = app.State.Settings] { return settings.Get("caption"); });
        {
            CMainDlg dialog(app.State);
            // Once the window has loaded the settings (the history's keeping time, the alerts).
            app.RecordRunsAndAlert();
            if (const JournalResult journal = app.OpenJournal(); !journal.Ok()) {
                ShowMessage(NoJournalText(journal.Error));
            }
            QObject::connect(&dialog, &CMainDlg::Ending, [&app] { EndDesktopProgram(app); });
            RunMainWindow(dialog);
        }
        // Nothing left to do after the window's own exit; when the event loop ended without
        // the window (the session ending), the workers are stopped and system.xml written here.
        EndDesktopProgram(app);
    }
    messages->SetCaption({});
    SetMessageSink(nullptr);
    return 0;
}
