// The update confirmation: "注意:更新之前做好数据保存工作" with "现在更新" (accept) and
// "取消更新" (reject); a centred window without caption. Also the update thread's port to it.
#pragma once
#include "core/app/AppState.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class QPushButton;

namespace regsniper {

class CDIALOG_UPDATE : public QDialog {
    Q_OBJECT
public:
    explicit CDIALOG_UPDATE(QWidget* parent = nullptr);
    QPushButton* UpdateNowButton() const { return updateNow_; }
    QPushButton* CancelButton() const { return cancel_; }

private:
    QPushButton* updateNow_;
    QPushButton* cancel_;
};

// Shows CDIALOG_UPDATE modally on the GUI thread for the calling (update) thread; "no" once the
// program is closing.
class GuiUpdatePrompt final : public UpdatePrompt {
public:
    explicit GuiUpdatePrompt(QWidget* owner) : owner_(owner) {}
    bool AskToUpdate() override;

private:
    QPointer<QWidget> owner_;
};

} // namespace regsniper
