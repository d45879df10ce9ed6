// The scheduled-start group of the snipe page: month, day, hour and minute lists set to the
// present moment, and the button that arms and disarms the start of both tasks at that moment.
#pragma once
#include <QGroupBox>

class QComboBox;
class QPushButton;

namespace regsniper {

struct LocalTime;

class ScheduleGroup : public QGroupBox {
    Q_OBJECT
public:
    // Placed at (x, y) of its parent, in dialog units; the lists show `now`.
    ScheduleGroup(int x, int y, const LocalTime& now, QWidget* parent);

    QComboBox* Month() const { return month_; }
    QComboBox* Day() const { return day_; }
    QComboBox* Hour() const { return hour_; }
    QComboBox* Minute() const { return minute_; }
    QPushButton* ArmButton() const { return arm_; }

private:
    QComboBox* List(const char* name, const QStringList& items, int x, const char* unit);
    void OnArm();

    QComboBox* month_;
    QComboBox* day_;
    QComboBox* hour_;
    QComboBox* minute_;
    QPushButton* arm_;
};

} // namespace regsniper
