// The "提醒设置" group of the history page: the alert switches, addresses and secrets and the
// history's keeping time, edited in place; "保存" keeps every changed value in system.mdb and in
// the running program, "发送测试" sends a test alert to every enabled target and shows each
// target's result as it comes in.
#pragma once
#include <QGroupBox>
#include <QStringList>

#include <cstddef>
#include <map>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace regsniper {

struct AppState;

class AlertSettingsGroup : public QGroupBox {
    Q_OBJECT
public:
    AlertSettingsGroup(AppState& state, QWidget* parent);

    // Shows the running values again.
    void Reload();
    // Keeps the changed values; false after showing the first failure.
    bool Save();

    QCheckBox* Switch(const std::string& key) const { return switches_.at(key); }
    QLineEdit* Field(const std::string& key) const { return fields_.at(key); }
    QPushButton* SaveButton() const { return save_; }
    QPushButton* TestButton() const { return test_; }
    // One line per target of the last test: sending, delivered, or why not.
    QLabel* TestResults() const { return results_; }

private:
    void SendTest();
    // The line of target `index` in the results of test `round`.
    void ShowResult(int round, size_t index, const QString& line);

    AppState& state_;
    std::map<std::string, QCheckBox*> switches_;
    std::map<std::string, QLineEdit*> fields_;
    QPushButton* save_ = nullptr;
    QPushButton* test_ = nullptr;
    QLabel* results_ = nullptr;
    QStringList resultLines_;
    int testRound_ = 0; // results of an earlier test never overwrite a later one's
};

} // namespace regsniper
