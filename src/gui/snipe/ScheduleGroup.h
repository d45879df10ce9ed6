// The scheduled-start group of the snipe page: month, day, hour, minute and second lists of the
// local time (the second at "00"), which follow the clock while the group shows until the user
// picks a value, the lead before that moment, and the button that arms and disarms the start of
// both tasks at that moment; a moment already past asks first. A line below says that the
// moment is local time and, while armed, for when, counts down, and tells the clock's measured
// offset and whether the machine is kept awake.
#pragma once
#include <QGroupBox>

#include <functional>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;

namespace regsniper {

struct AppState;

struct LocalTime;

class ScheduleGroup : public QGroupBox {
    Q_OBJECT
public:
    // Arms and shows the scheduled start of `state`; the lists show the local time of `clock`.
    ScheduleGroup(AppState& state, std::function<LocalTime()> clock, QWidget* parent);

    QComboBox* Month() const { return month_; }
    QComboBox* Day() const { return day_; }
    QComboBox* Hour() const { return hour_; }
    QComboBox* Minute() const { return minute_; }
    QComboBox* Second() const { return second_; }
    QSpinBox* Lead() const { return lead_; }
    QPushButton* ArmButton() const { return arm_; }
    QLabel* ArmedStatus() const { return status_; }

    // The armed line from the state: the moment, the time left, the clock offset and the
    // inhibitor; while disarmed, the local zone the lists are in.
    void ShowArmedStatus();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QComboBox* List(QHBoxLayout* row, const char* name, const QStringList& items,
                    const QString& unit);
    // Month, day, hour and minute to the clock's present, unless the user has picked a value or
    // the schedule is armed.
    void FollowClock();
    // Before arming a moment more than two seconds past (it would start at once): asks.
    bool ConfirmPastMoment();
    void OnArm();

    AppState& state_;
    std::function<LocalTime()> clock_;
    bool picked_ = false;
    bool following_ = false;

    QComboBox* month_;
    QComboBox* day_;
    QComboBox* hour_;
    QComboBox* minute_;
    QComboBox* second_;
    QSpinBox* lead_;
    QPushButton* arm_;
    QLabel* status_;
    QTimer* countdown_;
    QTimer* follow_;
};

} // namespace regsniper
