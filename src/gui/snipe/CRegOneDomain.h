// The snipe page ("单个抢注" tab). For now a placeholder; the page's own work fills this class.
#pragma once
#include <QWidget>

namespace regsniper {

class CRegOneDomain : public QWidget {
    Q_OBJECT
public:
    // Created by the main window as a child of its tab area, hidden until its tab is chosen.
    explicit CRegOneDomain(QWidget* parent);
};

} // namespace regsniper
