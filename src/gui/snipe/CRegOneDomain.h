// The snipe page ("单个抢注" tab): the domain input for the current task, the groups of task 1
// and task 2, the scheduled start and the usage hint. Everything it shows comes from the
// application state; the engine writes the attempt counts and start/stop captions through the
// state's ports, and its events tell the page when each task launched last, from which the page
// counts down to the next launch.
#pragma once
#include "gui/shell/StatePage.h"
#include "gui/snipe/LaunchClock.h"

#include <array>
#include <string>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace regsniper {

struct AppState;

class CDialogRegInfoShow;
class ScheduleGroup;
class SnipeTaskGroup;

class CRegOneDomain : public StatePage {
    Q_OBJECT
public:
    // Created by the main window as a child of its tab area, hidden until its tab is chosen.
    CRegOneDomain(AppState& state, QWidget* parent);
    ~CRegOneDomain() override;

    // Input box, both groups' values and interface lists from the state.
    void RefreshSnipePage();
    // Both groups' values from the state (the input box is left alone).
    void ShowTaskRecords();
    // Both tasks' interface lists, "启用" boxes and enabled counts from the state.
    void FillInterfaceCombos();

    const std::string& UsageHint() const { return usageHint_; }
    SnipeTaskGroup* Group(int task) const { return groups_[task == 2 ? 1 : 0]; }
    ScheduleGroup* Schedule() const { return schedule_; }
    CDialogRegInfoShow* LogWindow() const { return logWindow_; }
    QLineEdit* Input() const { return input_; }
    QRadioButton* TaskRadio(int task) const { return task == 2 ? task2_ : task1_; }
    QPushButton* Submit() const { return submit_; }

protected:
    // The inputs, both groups and the task choice from the state.
    void ShowState() override;

private:
    void CreateInputRow();
    void ConnectGroup(SnipeTaskGroup* group);
    // Asks before a start of a domain whose earlier order is unclear; false when the user says no.
    bool ConfirmUnclearOrder(int task);
    void ConnectPorts();
    void ListenToEngine();
    void OnEngineEvent(const EngineEvent& event);
    void ShowNextLaunches();
    void ShowStartStop(SnipeTaskGroup* group);
    void OnTaskChosen(int task);
    void OnSubmit();
    void OnInterfaceSelected(SnipeTaskGroup* group, int index);
    void OnEnableClicked(SnipeTaskGroup* group, bool checked);
    void OnReload(SnipeTaskGroup* group);
    void OnWhois(SnipeTaskGroup* group);
    void OnSpeedStep(SnipeTaskGroup* group, int step);

    AppState& state_;
    std::string usageHint_;
    QHBoxLayout* inputRow_ = nullptr;
    QLabel* inputCaption_ = nullptr;
    QLineEdit* input_ = nullptr;
    QRadioButton* task1_ = nullptr;
    QRadioButton* task2_ = nullptr;
    QPushButton* submit_ = nullptr;
    std::array<SnipeTaskGroup*, 2> groups_{};
    ScheduleGroup* schedule_ = nullptr;
    QLabel* hint_ = nullptr;
    CDialogRegInfoShow* logWindow_ = nullptr;
    LaunchClock launches_;
    QTimer* nextLaunchTicker_ = nullptr;
};

} // namespace regsniper
