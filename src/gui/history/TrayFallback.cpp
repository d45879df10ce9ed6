/*
 * Hands desktop alerts to a tray icon: the constructor registers a callback that queues title and
 * body to this object's thread, where Show displays them.
 */
#include "gui/history/TrayFallback.h"

#include "core/alerts/DesktopNotification.h"

#include <QApplication>
#include <QPointer>
#include <QSystemTrayIcon>

namespace regsniper {

TrayFallback::TrayFallback(QObject* parent) : QObject(parent) {
    SetDesktopFallback(
        [self = QPointer<TrayFallback>(this)](const std::string& title, const std::string& body) {
            QMetaObject::invokeMethod(
                self,
                [self, title = QString::fromStdString(title), body = QString::fromStdString(body)] {
                    if (self) {
                        self->Show(title, body);
                    }
                },
                Qt::QueuedConnection);
        });
}

TrayFallback::~TrayFallback() {
    // The empty callback replaces the one above, so later alerts no longer reach this object.
    SetDesktopFallback({});
}

void TrayFallback::Show(const QString& title, const QString& body) {
    // Made at the first alert, then reused.
    if (tray_ == nullptr) {
        tray_ = new QSystemTrayIcon(QApplication::windowIcon(), this);
    }
    tray_->show();
    tray_->showMessage(title, body);
}

} // namespace regsniper
