#include "gui/snipe/CRegOneDomain.h"

#include <QLabel>
#include <QVBoxLayout>

namespace regsniper {

CRegOneDomain::CRegOneDomain(QWidget* parent) : QWidget(parent) {
    setObjectName("CRegOneDomain");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromUtf8("单个抢注"), this), 0, Qt::AlignCenter);
}

} // namespace regsniper
