// The program's icon in the system tray while it runs: its menu shows the window again, tells
// the state of the two snipe tasks and quits; a success is announced from it as a desktop
// notification, so a user whose window is hidden still hears of it.
#pragma once
#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace regsniper {

class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(QObject* parent);
    ~TrayIcon() override;

    // Whether the desktop has a tray to keep the program in.
    static bool Available();

    QMenu* Menu() const { return menu_; }
    QAction* ShowAction() const { return show_; }
    QAction* TaskAction(int task) const { return task == 1 ? task1_ : task2_; }
    QAction* QuitAction() const { return quit_; }

    // Brings the task lines of the menu up to date (also done each time the menu opens).
    void RefreshTaskStates();
    // A desktop notification from the tray.
    void Notify(const QString& title, const QString& text);

signals:
    void ShowRequested();
    void QuitRequested();

private:
    QSystemTrayIcon* icon_;
    QMenu* menu_;
    QAction* show_;
    QAction* task1_;
    QAction* task2_;
    QAction* quit_;
};

// The success notification of the running program (the tray of its main window); nothing when
// no window has a tray.
void NotifySuccess(const QString& text);

} // namespace regsniper
