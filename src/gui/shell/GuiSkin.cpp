/*
 * Reads a style sheet file as UTF-8 and sets it on the running application.
 */
#include "gui/shell/GuiSkin.h"

#include <QApplication>
#include <QFile>

namespace regsniper {

void AttachStyleSheet(const std::string& path) {
    QFile file(QString::fromStdString(path));
    QString sheet;
    // When opening fails the sheet stays empty, and setting it still removes the previous skin.
    if (file.open(QIODevice::ReadOnly)) {
        sheet = QString::fromUtf8(file.readAll());
    }
    if (auto* application = qobject_cast<QApplication*>(QApplication::instance())) {
        application->setStyleSheet(sheet);
    }
}

} // namespace regsniper
