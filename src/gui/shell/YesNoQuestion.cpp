#include "gui/shell/YesNoQuestion.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace regsniper {

bool AskYesNo(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Question, parent->window()->windowTitle(), text,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.button(QMessageBox::Yes)->setText(QCoreApplication::translate("YesNoQuestion", "是"));
    box.button(QMessageBox::No)->setText(QCoreApplication::translate("YesNoQuestion", "否"));
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

} // namespace regsniper
