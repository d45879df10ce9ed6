/*
 * Asks whether to update now and hands the answer back as a bool. AskToUpdate runs the dialog
 * through RunOnGuiThread, since Qt widgets may only be used on the GUI thread.
 */
#include "gui/shell/CDIALOG_UPDATE.h"

#include "gui/shell/DialogUnits.h"
#include "gui/shell/GuiThread.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace regsniper {

CDIALOG_UPDATE::CDIALOG_UPDATE(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      updateNow_(new QPushButton(tr("现在更新"), this)),
      cancel_(new QPushButton(tr("取消更新"), this)) {
    setObjectName("UpdateDialog");
    setFixedSize(DuSize(219, 59));
    auto* notice = new QLabel(tr("注意:更新之前做好数据保存工作"), this);
    notice->setAlignment(Qt::AlignCenter);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(updateNow_);
    buttons->addWidget(cancel_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(notice);
    layout->addLayout(buttons);
    updateNow_->setDefault(true);
    connect(updateNow_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

bool GuiUpdatePrompt::AskToUpdate() {
    bool updateNow = false;
    // The lambda writes to a local by reference, so this relies on the call returning only after
    // the dialog has closed.
    RunOnGuiThread([&] {
        CDIALOG_UPDATE dialog(owner_);
        // Only the update button accepts; cancelling or pressing Escape rejects and leaves the
        // answer false.
        updateNow = dialog.exec() == QDialog::Accepted;
    });
    return updateNow;
}

} // namespace regsniper
