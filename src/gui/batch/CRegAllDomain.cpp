#include "gui/batch/CRegAllDomain.h"

#include <QLabel>
#include <QVBoxLayout>

namespace regsniper {

CRegAllDomain::CRegAllDomain(QWidget* parent) : QWidget(parent) {
    setObjectName("CRegAllDomain");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromUtf8("批量注册"), this), 0, Qt::AlignCenter);
}

} // namespace regsniper
