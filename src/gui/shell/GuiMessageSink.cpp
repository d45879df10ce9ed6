#include "gui/shell/GuiMessageSink.h"

#include "core/shell/CMainApp.h"
#include "gui/shell/GuiThread.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

namespace regsniper {

void GuiMessageSink::ShowMessage(const std::string& text) {
    // The boxes carry the program's caption, as the main window does.
    const QString caption =
        HasApp() ? QString::fromStdString(App().State.Settings.Get("caption")) : QString();
    const QString message = QString::fromStdString(text);
    const bool shown = RunOnGuiThread([&] {
        QMessageBox box(QMessageBox::NoIcon, caption, message, QMessageBox::Ok,
                        QApplication::activeWindow());
        box.button(QMessageBox::Ok)->setText(QString::fromUtf8("确定"));
        box.exec();
    });
    if (!shown) {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
}

} // namespace regsniper
