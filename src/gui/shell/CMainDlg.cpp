#include "gui/shell/CMainDlg.h"

namespace regsniper {

CMainDlg::CMainDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("RegSniper");
}

} // namespace regsniper
