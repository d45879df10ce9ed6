#include "gui/shell/TrayIcon.h"

#include "core/alerts/DesktopNotification.h"
#include "core/app/AppState.h"
#include "gui/shell/TraySuccessNotice.h"
#include "gui/shell/WidgetTargets.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

namespace regsniper {

TrayIcon::TrayIcon(AppState& state, QObject* parent, Presence present)
    : QObject(parent), state_(state), present_(std::move(present)),
      icon_(new QSystemTrayIcon(QIcon(":/icons/app.png"), this)), menu_(new QMenu),
      show_(menu_->addAction(tr("显示窗口"))) {
    menu_->setObjectName("TrayMenu");
    menu_->addSeparator();
    task1_ = menu_->addAction(QString());
    task2_ = menu_->addAction(QString());
    task1_->setEnabled(false);
    task2_->setEnabled(false);
    menu_->addSeparator();
    quit_ = menu_->addAction(tr("退出"));
    RefreshTaskStates();
    connect(menu_, &QMenu::aboutToShow, this, &TrayIcon::RefreshTaskStates);
    connect(show_, &QAction::triggered, this, &TrayIcon::ShowRequested);
    connect(quit_, &QAction::triggered, this, &TrayIcon::QuitRequested);
    connect(icon_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason why) {
                if (why == QSystemTrayIcon::Trigger || why == QSystemTrayIcon::DoubleClick) {
                    emit ShowRequested();
                }
            });
    icon_->setContextMenu(menu_);
    icon_->setToolTip(QString::fromStdString(state_.Settings.Get("caption")));
    // Put up also while the desktop has no tray: the icon goes into a tray that comes later (a
    // panel started after the program), so a window kept there can always be brought back.
    icon_->show();
    SetDesktopFallback(
        [tray = QPointer<TrayIcon>(this)](const std::string& title, const std::string& body) {
            NotifyFromTray(tray, QString::fromStdString(title), QString::fromStdString(body));
        });
    successNotice_ = std::make_shared<TraySuccessNotice>(state_.Settings, this);
    state_.Events.AddSink(successNotice_);
}

TrayIcon::~TrayIcon() {
    state_.Events.RemoveSink(successNotice_);
    SetDesktopFallback({});
    delete menu_;
}

bool TrayIcon::SystemTrayPresent() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::RefreshTaskStates() {
    const auto text = [](int task, bool running) {
        return (running ? tr("任务%1：运行中") : tr("任务%1：空闲")).arg(task);
    };
    task1_->setText(text(1, state_.Task1Running.load() != 0));
    task2_->setText(text(2, state_.Task2Running.load() != 0));
}

void TrayIcon::Notify(const QString& title, const QString& text) {
    if (Available()) {
        icon_->showMessage(title, text, QSystemTrayIcon::Information);
    }
    emit Notified(title, text);
}

void NotifyFromTray(const QPointer<TrayIcon>& tray, const QString& title, const QString& text) {
    PostToWidget<TrayIcon>(tray, [title, text](TrayIcon& icon) { icon.Notify(title, text); });
}

} // namespace regsniper
