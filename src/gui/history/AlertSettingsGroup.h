// The "提醒设置" group of the history page: the alert switches, addresses and secrets and the
// history's keeping time, edited in place; "保存" keeps every changed value in system.mdb and in
// the running program, "发送测试" sends a test alert to every enabled target.
#pragma once
#include <QGroupBox>

#include <map>
#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace regsniper {

class AlertSettingsGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit AlertSettingsGroup(QWidget* parent = nullptr);

    // Shows the running values again.
    void Reload();
    // Keeps the changed values; false after showing the first failure.
    bool Save();

    QCheckBox* Switch(const std::string& key) const { return switches_.at(key); }
    QLineEdit* Field(const std::string& key) const { return fields_.at(key); }
    QPushButton* SaveButton() const { return save_; }

private:
    void SendTest();

    std::map<std::string, QCheckBox*> switches_;
    std::map<std::string, QLineEdit*> fields_;
    QPushButton* save_ = nullptr;
};

} // namespace regsniper
