// regsniper: the desktop program.
#include "core/shell/CMainApp.h"
#include "gui/shell/CMainDlg.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    regsniper::CMainApp app;
    regsniper::CMainDlg dialog;
    return dialog.exec();
}
