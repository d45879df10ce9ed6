// regsniper: the desktop program.
#include "core/interfaces/HttpClient.h"
#include "core/shell/CMainApp.h"
#include "gui/shell/CMainDlg.h"

#include <QApplication>

int main(int argc, char** argv) {
    regsniper::HttpGlobalInit(); // before Qt or the program start any thread
    QApplication application(argc, argv);
    regsniper::CMainApp app;
    regsniper::CMainDlg dialog;
    return dialog.exec();
}
