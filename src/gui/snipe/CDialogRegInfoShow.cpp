#include "gui/snipe/CDialogRegInfoShow.h"

#include "core/app/CMainApp.h"
#include "gui/shell/DialogUnits.h"
#include "gui/shell/WidgetTargets.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace regsniper {

QString LogForDisplay(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

CDialogRegInfoShow::CDialogRegInfoShow(QWidget* parent)
    : QDialog(parent), edit_(new QPlainTextEdit(this)) {
    setObjectName("CDialogRegInfoShow");
    setWindowTitle(QStringLiteral("最近信息"));
    resize(DuSize(320, 240));
    edit_->setObjectName("LogEdit");
    edit_->setReadOnly(true);
    edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(edit_);
    App().State.LogEditHandle.Set(
        MakeTextTarget<QPlainTextEdit>(edit_, [](QPlainTextEdit& edit, const QString& text) {
            edit.setPlainText(LogForDisplay(text));
        }));
}

CDialogRegInfoShow::~CDialogRegInfoShow() {
    App().State.LogEditHandle.Clear();
}

void CDialogRegInfoShow::ShowLog(const std::string& log) {
    edit_->setPlainText(LogForDisplay(QString::fromStdString(log)));
    show();
    raise();
    activateWindow();
}

} // namespace regsniper
