#include "gui/interfaces/CInterFaceSet.h"

#include <QLabel>
#include <QVBoxLayout>

namespace regsniper {

CInterFaceSet::CInterFaceSet(QWidget* parent) : QWidget(parent) {
    setObjectName("CInterFaceSet");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromUtf8("接口设置"), this), 0, Qt::AlignCenter);
}

} // namespace regsniper
