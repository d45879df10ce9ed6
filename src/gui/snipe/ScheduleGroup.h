// The scheduled-start group of the snipe page: month, day, hour, minute and second lists set to
// the present moment (the second to "00"), the lead before that moment, and the button that
// arms and disarms the start of both tasks at that moment. While armed, a line below says for
// when, counts down, and tells the clock's measured offset and whether the machine is kept
// awake.
#pragma once
#include <QGroupBox>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;

namespace regsniper {

struct LocalTime;

class ScheduleGroup : public QGroupBox {
    Q_OBJECT
public:
    // The lists show `now`.
    ScheduleGroup(const LocalTime& now, QWidget* parent);

    QComboBox* Month() const { return month_; }
    QComboBox* Day() const { return day_; }
    QComboBox* Hour() const { return hour_; }
    QComboBox* Minute() const { return minute_; }
    QComboBox* Second() const { return second_; }
    QSpinBox* Lead() const { return lead_; }
    QPushButton* ArmButton() const { return arm_; }
    QLabel* ArmedStatus() const { return status_; }

    // The armed line from the state: the moment, the time left, the clock offset and the
    // inhibitor; empty while disarmed.
    void ShowArmedStatus();

private:
    QComboBox* List(QHBoxLayout* row, const char* name, const QStringList& items,
                    const QString& unit);
    void OnArm();

    QComboBox* month_;
    QComboBox* day_;
    QComboBox* hour_;
    QComboBox* minute_;
    QComboBox* second_;
    QSpinBox* lead_;
    QPushButton* arm_;
    QLabel* status_;
    QTimer* countdown_;
};

} // namespace regsniper
