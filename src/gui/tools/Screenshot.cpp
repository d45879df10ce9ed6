// regsniper-screenshot: builds the desktop program's main window in the current directory as
// the program does, selects each tab in turn and saves one PNG per tab (plus the about box, the
// dial-up page, a running snipe task and its log window) into the folder given as the argument.
// Used by scripts/screenshot.sh.
#include "core/interfaces/HttpClient.h"
#include "core/shell/CMainApp.h"
#include "core/shell/Messages.h"
#include "gui/shell/CAboutDlg.h"
#include "gui/shell/CMainDlg.h"
#include "gui/shell/GuiMessageSink.h"
#include "gui/shell/GuiThread.h"
#include "gui/snipe/CDialogRegInfoShow.h"
#include "gui/snipe/CRegOneDomain.h"
#include "gui/snipe/HorizontalUpDown.h"
#include "gui/snipe/SnipeTaskGroup.h"
#include "gui/tools/LoopbackRegistrar.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <cstdio>
#include <mutex>

using namespace regsniper;

namespace {
bool Save(QWidget& widget, const QString& folder, const QString& name) {
    QTest::qWait(300); // let the window settle and paint
    const QString file = QDir(folder).filePath(name + ".png");
    const bool saved = widget.grab().save(file);
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(file));
    return saved;
}

// The snipe page with task 1 running at 60 a minute against a loopback registrar, and the log
// window over it. The task is left running: the exit stops it.
bool SaveSnipeRun(CMainDlg& dialog, const QString& folder) {
    LoopbackRegistrar registrar("result=busy, the name is not released yet");
    ApiInfo api;
    api.InterFaceName = "本机演示接口";
    api.CommonUrl = registrar.Url() + "/reg?domain=$DOMAIN$";
    api.SuccessValue = "result=ok";
    {
        AppState& state = App().State;
        std::lock_guard lock(state.InterfacesLock);
        state.Task1Interfaces = {api};
    }
    dialog.Tabs()->setCurrentIndex(0);
    CRegOneDomain& page = *dialog.SnipePage();
    page.TaskRadio(1)->click();
    page.Input()->setText("example.com");
    page.Submit()->click();
    for (int faster = 0; faster < 5; ++faster) {
        page.Group(1)->Speed()->RightArrow()->click();
    }
    page.Group(1)->StartStop()->click();
    QTest::qWait(3500);
    bool ok = Save(dialog, folder, "8-snipe-running");
    page.Group(1)->Info()->click();
    ok = Save(*page.LogWindow(), folder, "9-snipe-log") && ok;
    return ok;
}
} // namespace

int main(int argc, char** argv) {
    HttpGlobalInit(); // before Qt or the program start any thread
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: regsniper-screenshot OUTPUT_FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    SetMessageSink(std::make_shared<GuiMessageSink>());
    bool ok = true;
    {
        CMainApp app;
        {
            CMainDlg dialog;
            dialog.show();
            const char* names[] = {"1-snipe", "2-batch", "3-interfaces", "4-tutorial", "5-skin"};
            for (int tab = 0; tab < dialog.Tabs()->count(); ++tab) {
                dialog.Tabs()->setCurrentIndex(tab);
                ok = Save(dialog, folder, names[tab]) && ok;
            }
            dialog.ShowDialUpPage();
            ok = Save(dialog, folder, "6-dialup") && ok;
            CAboutDlg about(QString::fromStdString(App().State.Settings.Get("caption")), &dialog);
            about.show();
            ok = Save(about, folder, "7-about") && ok;
            about.hide();
            ok = SaveSnipeRun(dialog, folder) && ok;
        }
        StopWorkersServingEvents();
    }
    SetMessageSink(nullptr);
    return ok ? 0 : 1;
}
