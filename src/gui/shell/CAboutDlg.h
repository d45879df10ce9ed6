// The about box: the application icon, the program's name with version 1.0, and "确定".
#pragma once
#include <QDialog>

namespace regsniper {

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    CAboutDlg(const QString& programName, QWidget* parent);
};

} // namespace regsniper
