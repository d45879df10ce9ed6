// The main window: banner, tabs with the pages, status bar.
#pragma once
#include <QDialog>

namespace regsniper {

class CMainDlg : public QDialog {
    Q_OBJECT
public:
    explicit CMainDlg(QWidget* parent = nullptr);
};

} // namespace regsniper
