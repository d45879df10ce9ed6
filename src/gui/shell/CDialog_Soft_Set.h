// The dial-up (ADSL) settings page: connection, user name, password and three waiting times,
// kept in the state for this run only. No tab shows it; the banner's menu does.
#pragma once
#include "gui/shell/StatePage.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace regsniper {

struct AppState;

class CDialog_Soft_Set : public StatePage {
    Q_OBJECT
public:
    CDialog_Soft_Set(AppState& state, QWidget* parent);

    QComboBox* Connection() const { return connection_; }
    QLineEdit* User() const { return user_; }
    QLineEdit* Password() const { return password_; }
    QLineEdit* WaitBeforeHangup() const { return waitBeforeHangup_; }
    QLineEdit* HangupWait() const { return hangupWait_; }
    QLineEdit* WaitAfterConnect() const { return waitAfterConnect_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

signals:
    // OK or Cancel ended the page (it is hidden now).
    void Closed();

protected:
    void ShowState() override;
    void OnEscape() override;

private:
    void OnOK();
    void OnCancel();

    AppState& state_;
    QComboBox* connection_;
    QLineEdit* user_;
    QLineEdit* password_;
    QLineEdit* waitBeforeHangup_;
    QLineEdit* hangupWait_;
    QLineEdit* waitAfterConnect_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

} // namespace regsniper
