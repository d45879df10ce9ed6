/*
 * A fixed-size modal-style box that puts the icon and program name above a single button, which
 * closes it with accept.
 */
#include "gui/shell/CAboutDlg.h"

#include "gui/shell/DialogUnits.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace regsniper {

// The explicit flags limit the title bar to a title and a close button.
CAboutDlg::CAboutDlg(const QString& programName, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("AboutDialog");
    setWindowTitle(tr("关于 ") + programName);
    setFixedSize(DuSize(170, 62));
    auto* icon = new QLabel(this);
    // Fits the image inside 32 by 32 without distorting it: a 64 by 32 picture would become 32 by
    // 16.
    icon->setPixmap(
        QPixmap(":/icons/app.png").scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    auto* name = new QLabel(programName + tr("，1.0 版"), this);
    name->setObjectName("AboutName");
    name->setTextFormat(Qt::PlainText); // the caption is a setting: text, never markup
    auto* ok = new QPushButton(tr("确定"), this);
    // As the default button it also answers the Enter key.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addSpacing(10);
    top->addWidget(name, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);
}

} // namespace regsniper
