// The program's icon in the system tray while it runs: its menu shows the window again, tells
// the state of the two snipe tasks and quits. It tells the engines' successes as tray messages,
// so a user whose window is hidden still hears of them, and shows the desktop alerts where the
// desktop has no notification service.
#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace regsniper {

struct AppState;
struct EventSink;

class TrayIcon : public QObject {
    Q_OBJECT
public:
    // Asks whether the desktop has a tray to keep the program in.
    using Presence = std::function<bool()>;
    // The desktop's own answer.
    static bool SystemTrayPresent();

    TrayIcon(AppState& state, QObject* parent, Presence present = SystemTrayPresent);
    ~TrayIcon() override;

    // Whether the desktop has a tray now (a tray may come and go with the desktop's panel).
    bool Available() const { return present_(); }

    QMenu* Menu() const { return menu_; }
    QAction* ShowAction() const { return show_; }
    QAction* TaskAction(int task) const { return task == 1 ? task1_ : task2_; }
    QAction* QuitAction() const { return quit_; }

    // Brings the task lines of the menu up to date (also done each time the menu opens).
    void RefreshTaskStates();
    // A desktop notification from the tray (shown while the icon is visible).
    void Notify(const QString& title, const QString& text);

signals:
    void ShowRequested();
    void QuitRequested();
    // A notification was given to the tray.
    void Notified(const QString& title, const QString& text);

private:
    AppState& state_;
    Presence present_;
    std::shared_ptr<EventSink> successNotice_;
    QSystemTrayIcon* icon_;
    QMenu* menu_;
    QAction* show_;
    QAction* task1_;
    QAction* task2_;
    QAction* quit_;
};

// A notification from `tray`, from any thread; nothing once the tray is gone.
void NotifyFromTray(const QPointer<TrayIcon>& tray, const QString& title, const QString& text);

} // namespace regsniper
