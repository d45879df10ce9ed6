// Where the desktop has no notification service, an alert shows as the tray icon's message:
// installed by the history page for its lifetime, it posts each alert to the window thread.
#pragma once
#include <QObject>

class QSystemTrayIcon;

namespace regsniper {

class TrayFallback : public QObject {
    Q_OBJECT
public:
    explicit TrayFallback(QObject* parent = nullptr);
    ~TrayFallback() override;

    // Shows `title` and `body` as the tray icon's message (the window thread only).
    void Show(const QString& title, const QString& body);
    QSystemTrayIcon* Tray() const { return tray_; }

private:
    QSystemTrayIcon* tray_ = nullptr;
};

} // namespace regsniper
