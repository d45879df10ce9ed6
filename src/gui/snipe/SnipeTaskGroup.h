// The group of one snipe task on the snipe page ("任务1" or "任务2"): its domain and look-up
// facts, interface choice, attempt count, speed control, start/stop button and log button.
// It only holds and fills the controls; the page handles their events.
#pragma once
#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace regsniper {

struct DomainInfo;
struct InterfaceChoice;
class HorizontalUpDown;

class SnipeTaskGroup : public QGroupBox {
    Q_OBJECT
public:
    // `task` is 1 or 2; the group is placed at (x, y) of its parent, in dialog units.
    SnipeTaskGroup(int task, int x, int y, QWidget* parent);

    int Task() const { return task_; }

    // Refills the interface list from `choice`, selects the first interface and shows its
    // "启用" flag and the number of enabled interfaces. An empty array leaves an empty list, an
    // unticked and disabled "启用" and the count 0.
    void FillInterfaces(const InterfaceChoice& choice);
    // Domain, status, attempt count, creation and expiry dates, registrar, domain status entries
    // and drop-date estimate of the record.
    void ShowRecord(const DomainInfo& record);

    QLabel* DomainValue() const { return domain_; }
    QLabel* StatusValue() const { return status_; }
    QLabel* EnabledCountValue() const { return enabledCount_; }
    QLabel* AttemptCount() const { return attempts_; }
    QLabel* CreatedValue() const { return created_; }
    QLabel* ExpiresValue() const { return expires_; }
    QLabel* RegistrarValue() const { return registrar_; }
    QLabel* DomainStatusValue() const { return domainStatus_; }
    QLabel* DropEstimateValue() const { return dropEstimate_; }
    QComboBox* Interfaces() const { return interfaces_; }
    QCheckBox* Enable() const { return enable_; }
    QPushButton* Reload() const { return reload_; }
    QPushButton* Whois() const { return whois_; }
    HorizontalUpDown* Speed() const { return speed_; }
    QLabel* SpeedValue() const { return speedValue_; }
    QToolButton* StartStop() const { return startStop_; }
    QLabel* StartStopCaption() const { return startStopCaption_; }
    QPushButton* Info() const { return info_; }

private:
    QLabel* Caption(const char* text, int x, int y, int width, bool coloured);
    QLabel* Value(const char* name, int x, int y, int width, bool coloured);

    int task_;
    QLabel* domain_;
    QLabel* status_;
    QLabel* enabledCount_;
    QLabel* attempts_;
    QLabel* created_;
    QLabel* expires_;
    QLabel* registrar_;
    QLabel* domainStatus_;
    QLabel* dropEstimate_;
    QComboBox* interfaces_;
    QCheckBox* enable_;
    QPushButton* reload_;
    QPushButton* whois_;
    HorizontalUpDown* speed_;
    QLabel* speedValue_;
    QToolButton* startStop_;
    QLabel* startStopCaption_;
    QPushButton* info_;
};

} // namespace regsniper
