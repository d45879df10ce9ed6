// The group of one snipe task on the snipe page ("任务1" or "任务2"): its domain and look-up
// facts, interface choice, attempt count and time to the next launch, speed control, start/stop
// button (whose face shows whether the task runs) and log button. It only holds and fills the
// controls; the page handles their events.
#pragma once
#include <QGroupBox>

#include <chrono>
#include <optional>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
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
    // `task` is 1 or 2.
    SnipeTaskGroup(int task, QWidget* parent);

    int Task() const { return task_; }

    // Refills the interface list from `choice`, selects the first interface and shows its
    // "启用" flag and the number of enabled interfaces. An empty array leaves an empty list, an
    // unticked and disabled "启用" and the count 0.
    void FillInterfaces(const InterfaceChoice& choice);
    // Domain, status, creation and expiry dates, registrar, domain status entries and drop-date
    // estimate of the record. The attempt count is the engine's: a refresh leaves it as it is.
    void ShowRecord(const DomainInfo& record);
    // The start/stop caption as the engine words it, and the button's face for the task's state.
    void ShowStartStop(const QString& caption, bool running);
    // The time until the next launch; nothing when the task has no launch ahead.
    void ShowNextLaunch(std::optional<std::chrono::milliseconds> remaining);

    QLabel* DomainValue() const { return domain_; }
    QLabel* StatusValue() const { return status_; }
    QLabel* EnabledCountValue() const { return enabledCount_; }
    QLabel* AttemptCount() const { return attempts_; }
    QLabel* NextLaunchValue() const { return nextLaunch_; }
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
    QLabel* Caption(QHBoxLayout* row, const QString& text, bool coloured);
    QLabel* Value(QHBoxLayout* row, const char* name, bool coloured, int stretch);
    // A fact of the record: its caption, then the value shown after it.
    QLabel* Fact(QHBoxLayout* row, const QString& caption, const char* name, bool valueColoured,
                 int stretch);
    void CreateFactRows(QHBoxLayout* factsRowA, QHBoxLayout* factsRowB, QHBoxLayout* factsRowD);
    void CreateControlRow(QHBoxLayout* row);
    QLayout* CreateButtons();

    int task_;
    QLabel* domain_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* enabledCount_ = nullptr;
    QLabel* attempts_ = nullptr;
    QLabel* nextLaunch_ = nullptr;
    QLabel* created_ = nullptr;
    QLabel* expires_ = nullptr;
    QLabel* registrar_ = nullptr;
    QLabel* domainStatus_ = nullptr;
    QLabel* dropEstimate_ = nullptr;
    QComboBox* interfaces_ = nullptr;
    QCheckBox* enable_ = nullptr;
    QPushButton* reload_ = nullptr;
    QPushButton* whois_ = nullptr;
    HorizontalUpDown* speed_ = nullptr;
    QLabel* speedValue_ = nullptr;
    QToolButton* startStop_ = nullptr;
    QLabel* startStopCaption_ = nullptr;
    QPushButton* info_ = nullptr;
};

} // namespace regsniper
