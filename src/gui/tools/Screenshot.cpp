// regsniper-screenshot: builds the desktop program's main window in the current directory as
// the program does, selects each tab in turn and saves one PNG per tab (plus the about box and
// the dial-up page) into the folder given as the argument. Used by scripts/screenshot.sh.
#include "core/interfaces/HttpClient.h"
#include "core/shell/CMainApp.h"
#include "core/shell/Messages.h"
#include "gui/shell/CAboutDlg.h"
#include "gui/shell/CMainDlg.h"
#include "gui/shell/GuiMessageSink.h"
#include "gui/shell/GuiThread.h"

#include <QApplication>
#include <QDir>
#include <QTabBar>
#include <QTest>

#include <cstdio>

using namespace regsniper;

namespace {
bool Save(QWidget& widget, const QString& folder, const QString& name) {
    QTest::qWait(300); // let the window settle and paint
    const QString file = QDir(folder).filePath(name + ".png");
    const bool saved = widget.grab().save(file);
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(file));
    return saved;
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
        }
        StopWorkersServingEvents();
    }
    SetMessageSink(nullptr);
    return ok ? 0 : 1;
}
