#include "gui/snipe/CRegOneDomain.h"

#include "core/app/AppState.h"
#include "core/lookup/Whois.h"
#include "core/snipe/SnipeTask.h"
#include "core/snipe/TaskInterfaces.h"
#include "gui/shell/EngineEventRelay.h"
#include "gui/shell/Fonts.h"
#include "gui/shell/SpacedLayout.h"
#include "gui/shell/UiLanguage.h"
#include "gui/shell/WidgetTargets.h"
#include "gui/snipe/CDialogRegInfoShow.h"
#include "gui/snipe/HorizontalUpDown.h"
#include "gui/snipe/ScheduleGroup.h"
#include "gui/snipe/SnipeLooks.h"
#include "gui/snipe/SnipeTaskGroup.h"
#include "gui/snipe/UsageHint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <set>

namespace regsniper {

namespace {
// How often the time to the next launch is shown afresh: tenths of a second show.
constexpr int kNextLaunchTickMs = 100;

bool Running(AppState& state, int task) {
    return state.Task(task).Running.load() != 0;
}

QString StartCaption(AppState& state, int task) {
    return CoreText(std::string(Running(state, task) ? kStopCaption : kStartCaption));
}

// Lets through what the page counts launches by: the snipe runs' starts and ends and their
// launches. Runs on the dispatcher's thread, one event at a time.
auto SnipeRunsOnly() {
    return [runs = std::set<uint64_t>()](const EngineEvent& event) mutable {
        if (const auto* started = std::get_if<RunStarted>(&event)) {
            if (started->Engine == EngineKind::Snipe) {
                runs.insert(started->Run);
                return true;
            }
        } else if (const auto* launched = std::get_if<AttemptLaunched>(&event)) {
            return runs.contains(launched->Run);
        } else if (const auto* ended = std::get_if<RunEnded>(&event)) {
            return ended->Engine == EngineKind::Snipe && runs.erase(ended->Run) > 0;
        }
        return false;
    };
}
} // namespace

CRegOneDomain::CRegOneDomain(AppState& state, QWidget* parent)
    : StatePage(parent, EscapeKey::EndsProgram), state_(state), usageHint_(kSnipeUsageHint) {
    setObjectName("CRegOneDomain");
    setFont(SongTiFont(12));
    auto* layout = SpacedLayout<QVBoxLayout>(this, {6, 4, 6, 4}, 3);
    CreateInputRow();
    layout->addLayout(inputRow_);
    groups_ = {new SnipeTaskGroup(1, this), new SnipeTaskGroup(2, this)};
    for (SnipeTaskGroup* group : groups_) {
        layout->addWidget(group);
        ConnectGroup(group);
        group->SpeedValue()->setText(CoreText(StepInterval(state_, group->Task(), 0)));
        ShowStartStop(group);
    }
    schedule_ = new ScheduleGroup(
        state, [&state] { return state.Snipe.LocalClock(); }, this);
    layout->addWidget(schedule_);

    hint_ = new QLabel(this);
    hint_->setObjectName("UsageHint");
    hint_->setWordWrap(true);
    hint_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A label breaks lines at LF; the CR of each CR LF would show as a box.
    hint_->setText(tr(kSnipeUsageHint).remove(QLatin1Char('\r')));
    SetTextColour(hint_, kBlackColour);
    layout->addWidget(hint_, 1);

    state_.CurrentTask.store(1);
    logWindow_ = new CDialogRegInfoShow(state, this);
    ConnectPorts();
    ListenToEngine();
}

CRegOneDomain::~CRegOneDomain() {
    for (int task : {1, 2}) {
        state_.Task(task).CountLabel.Clear();
        state_.Task(task).StartLabel.Clear();
    }
}

void CRegOneDomain::CreateInputRow() {
    inputRow_ = new QHBoxLayout;
    inputRow_->setSpacing(6);
    inputCaption_ = new QLabel(tr("输入抢注域名:"), this);
    inputCaption_->setObjectName("InputCaption");
    inputCaption_->setFont(SongTiFont(20, true, true));
    SetTextColour(inputCaption_, kCaptionColour);
    inputRow_->addWidget(inputCaption_);
    input_ = new QLineEdit(this);
    input_->setObjectName("DomainInput");
    inputRow_->addWidget(input_, 1);
    task1_ = new QRadioButton(tr("任务1"), this);
    task1_->setObjectName("Task1Radio");
    inputRow_->addWidget(task1_);
    task2_ = new QRadioButton(tr("任务2"), this);
    task2_->setObjectName("Task2Radio");
    inputRow_->addWidget(task2_);
    submit_ = new QPushButton(tr("提交"), this);
    submit_->setObjectName("Submit");
    inputRow_->addWidget(submit_);
    connect(task1_, &QRadioButton::clicked, this, [this] { OnTaskChosen(1); });
    connect(task2_, &QRadioButton::clicked, this, [this] { OnTaskChosen(2); });
    connect(submit_, &QPushButton::clicked, this, &CRegOneDomain::OnSubmit);
}

bool CRegOneDomain::ConfirmUnclearOrder(int task) {
    TaskSlot slot = state_.Task(task);
    if (slot.Running.load() != 0) {
        return true; // the button stops it
    }
    std::string domain;
    {
        std::lock_guard lock(state_.TasksLock);
        domain = slot.Domain.Domain;
    }
    if (domain.empty() || !state_.Orders.NeedsLeave(domain)) {
        return true;
    }
    const auto answer =
        QMessageBox::question(this, window()->windowTitle(),
                              tr("%1 有结果未知或处理中的订单，可能已经买下。仍要再次下单吗？")
                                  .arg(QString::fromStdString(domain)));
    if (answer != QMessageBox::Yes) {
        return false;
    }
    state_.Orders.AllowAgainOnce(domain);
    return true;
}

void CRegOneDomain::ConnectGroup(SnipeTaskGroup* group) {
    const int task = group->Task();
    connect(group->Interfaces(), &QComboBox::currentIndexChanged, this,
            [this, group](int index) { OnInterfaceSelected(group, index); });
    connect(group->Enable(), &QCheckBox::clicked, this,
            [this, group](bool checked) { OnEnableClicked(group, checked); });
    connect(group->Reload(), &QPushButton::clicked, this, [this, group] { OnReload(group); });
    connect(group->Whois(), &QPushButton::clicked, this, [this, group] { OnWhois(group); });
    connect(group->Speed(), &HorizontalUpDown::Stepped, this,
            [this, group](int step) { OnSpeedStep(group, step); });
    connect(group->StartStop(), &QToolButton::clicked, this, [this, group, task] {
        if (!ConfirmUnclearOrder(task)) {
            return;
        }
        StartStopTask(state_, task);
        // A start that was refused or whose thread could not run leaves the task idle: once the
        // engine's own caption writes have landed, the button shows the task's flag.
        PostToWidget<CRegOneDomain>(this,
                                    [group](CRegOneDomain& page) { page.ShowStartStop(group); });
    });
    connect(group->Info(), &QPushButton::clicked, this,
            [this, task] { logWindow_->ShowLog(task); });
}

// The engine writes the attempt counts and start/stop captions from its own threads; each
// write is posted to this thread and lands on the label while it exists. The button's face
// follows each caption write, which the engine makes whenever a task starts or ends.
void CRegOneDomain::ConnectPorts() {
    for (SnipeTaskGroup* group : groups_) {
        TaskSlot slot = state_.Task(group->Task());
        slot.CountLabel.Set(MakeTextTarget<QLabel>(group->AttemptCount()));
        slot.StartLabel.Set(MakeTextTarget<SnipeTaskGroup>(
            group, [&state = state_](SnipeTaskGroup& target, const QString& caption) {
                target.ShowStartStop(CoreText(caption.toStdString()),
                                     Running(state, target.Task()));
            }));
    }
}

void CRegOneDomain::ListenToEngine() {
    nextLaunchTicker_ = new QTimer(this);
    nextLaunchTicker_->setInterval(kNextLaunchTickMs);
    connect(nextLaunchTicker_, &QTimer::timeout, this, &CRegOneDomain::ShowNextLaunches);
    auto* events = new EngineEventRelay(state_.Events, this, SnipeRunsOnly());
    connect(events, &EngineEventRelay::Received, this, &CRegOneDomain::OnEngineEvent);
}

void CRegOneDomain::OnEngineEvent(const EngineEvent& event) {
    launches_.OnEvent(event);
    ShowNextLaunches();
}

// Ticks while a task has a launch ahead; stops once neither has.
void CRegOneDomain::ShowNextLaunches() {
    bool ahead = false;
    for (SnipeTaskGroup* group : groups_) {
        const auto step = std::chrono::milliseconds(state_.Task(group->Task()).Interval.load()) +
                          state_.Snipe.LaunchGap;
        const auto left = launches_.UntilNextLaunch(group->Task(), MonotonicNs(), step);
        group->ShowNextLaunch(left);
        ahead = ahead || left.has_value();
    }
    if (ahead && !nextLaunchTicker_->isActive()) {
        nextLaunchTicker_->start();
    } else if (!ahead) {
        nextLaunchTicker_->stop();
    }
}

void CRegOneDomain::ShowStartStop(SnipeTaskGroup* group) {
    group->ShowStartStop(StartCaption(state_, group->Task()), Running(state_, group->Task()));
}

void CRegOneDomain::ShowState() {
    FillInterfaceCombos();
    RefreshSnipePage();
    for (SnipeTaskGroup* group : groups_) {
        ShowStartStop(group);
    }
    const bool first = state_.CurrentTask.load() != 2;
    task1_->setChecked(first);
    task2_->setChecked(!first);
}

void CRegOneDomain::RefreshSnipePage() {
    const int current = state_.CurrentTask.load() == 2 ? 2 : 1;
    input_->setText(QString::fromStdString(TaskDomainCopy(state_, current).Domain));
    ShowTaskRecords();
    FillInterfaceCombos();
}

void CRegOneDomain::ShowTaskRecords() {
    for (SnipeTaskGroup* group : groups_) {
        group->ShowRecord(TaskDomainCopy(state_, group->Task()));
    }
}

void CRegOneDomain::FillInterfaceCombos() {
    for (SnipeTaskGroup* group : groups_) {
        group->FillInterfaces(TaskInterfaceChoice(state_, group->Task()));
    }
}

void CRegOneDomain::OnTaskChosen(int task) {
    state_.CurrentTask.store(task);
    input_->setText(QString::fromStdString(TaskDomainCopy(state_, task).Domain));
}

void CRegOneDomain::OnSubmit() {
    SubmitTaskDomain(state_, state_.CurrentTask.load() == 2 ? 2 : 1, input_->text().toStdString());
    // What hiding and showing the page did: everything shown again from the state.
    ShowState();
}

void CRegOneDomain::OnInterfaceSelected(SnipeTaskGroup* group, int index) {
    const InterfaceChoice choice = TaskInterfaceChoice(state_, group->Task());
    if (index >= 0 && index < static_cast<int>(choice.Enabled.size())) {
        group->Enable()->setChecked(choice.Enabled[index]);
    }
}

void CRegOneDomain::OnEnableClicked(SnipeTaskGroup* group, bool checked) {
    if (SetTaskInterfaceEnabled(state_, group->Task(), group->Interfaces()->currentIndex(),
                                checked)) {
        FillInterfaceCombos();
    }
}

void CRegOneDomain::OnReload(SnipeTaskGroup* group) {
    if (ReloadTaskInterfaces(state_, group->Task())) {
        group->FillInterfaces(TaskInterfaceChoice(state_, group->Task()));
    }
}

// The look-up waits up to the time-outs for a slow server, so it runs on its own thread; its
// button stays disabled until the page has shown the result. The result touches only the
// groups: the user may be typing the next domain into the input box meanwhile.
void CRegOneDomain::OnWhois(SnipeTaskGroup* group) {
    QPushButton* button = group->Whois();
    button->setEnabled(false);
    const QPointer<CRegOneDomain> self(this);
    const bool started = StartWhoisLookup(state_, group->Task(), [self, button] {
        PostToWidget<CRegOneDomain>(self, [button](CRegOneDomain& page) {
            button->setEnabled(true);
            page.ShowTaskRecords();
        });
    });
    if (!started) {
        button->setEnabled(true);
    }
}

void CRegOneDomain::OnSpeedStep(SnipeTaskGroup* group, int step) {
    group->SpeedValue()->setText(CoreText(StepInterval(state_, group->Task(), step)));
    // The next launch moves with the new interval.
    ShowNextLaunches();
}

} // namespace regsniper
