#include "gui/snipe/CRegOneDomain.h"

#include "core/app/CMainApp.h"
#include "core/snipe/SnipeTask.h"
#include "core/snipe/TaskInterfaces.h"
#include "core/snipe/Whois.h"
#include "gui/shell/DialogUnits.h"
#include "gui/shell/Fonts.h"
#include "gui/shell/WidgetTargets.h"
#include "gui/snipe/CDialogRegInfoShow.h"
#include "gui/snipe/HorizontalUpDown.h"
#include "gui/snipe/ScheduleGroup.h"
#include "gui/snipe/SnipeLooks.h"
#include "gui/snipe/SnipeTaskGroup.h"
#include "gui/snipe/UsageHint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace regsniper {

namespace {
// Rows of the page, top to bottom, in dialog units.
constexpr int kInputRow = 4;
constexpr int kTask1Row = 22;
constexpr int kTask2Row = 100;
constexpr int kScheduleRow = 178;
constexpr int kHintRow = 214;
constexpr int kHintHeight = 80;
constexpr int kLeft = 4;

QString StartCaption(int task) {
    const bool running = App().State.Task(task).Running.load() != 0;
    return QString::fromUtf8(running ? kStopCaption : kStartCaption);
}
} // namespace

CRegOneDomain::CRegOneDomain(QWidget* parent) : QWidget(parent), usageHint_(kSnipeUsageHint) {
    setObjectName("CRegOneDomain");
    setFont(SongTiFont(12));
    CreateInputRow();
    groups_ = {new SnipeTaskGroup(1, kLeft, kTask1Row, this),
               new SnipeTaskGroup(2, kLeft, kTask2Row, this)};
    for (SnipeTaskGroup* group : groups_) {
        ConnectGroup(group);
        group->SpeedValue()->setText(
            QString::fromStdString(StepInterval(App().State, group->Task(), 0)));
        group->StartStopCaption()->setText(StartCaption(group->Task()));
    }
    schedule_ = new ScheduleGroup(kLeft, kScheduleRow, App().State.Snipe.LocalClock(), this);

    hint_ = new QLabel(this);
    hint_->setObjectName("UsageHint");
    hint_->setGeometry(DuRect(kLeft + 4, kHintRow, 519, kHintHeight));
    hint_->setWordWrap(true);
    hint_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A label breaks lines at LF; the CR of each CR LF would show as a box.
    hint_->setText(QString::fromStdString(usageHint_).remove(QLatin1Char('\r')));
    SetTextColour(hint_, kBlackColour);

    App().State.CurrentTask.store(1);
    logWindow_ = new CDialogRegInfoShow(this);
    ConnectPorts();
}

CRegOneDomain::~CRegOneDomain() {
    AppState& state = App().State;
    for (int task : {1, 2}) {
        state.Task(task).CountLabel.Clear();
        state.Task(task).StartLabel.Clear();
    }
}

void CRegOneDomain::CreateInputRow() {
    inputCaption_ = new QLabel(QStringLiteral("输入抢注域名:"), this);
    inputCaption_->setObjectName("InputCaption");
    inputCaption_->setGeometry(DuRect(kLeft + 4, kInputRow - 1, 100, 17));
    inputCaption_->setFont(SongTiFont(20, true, true));
    SetTextColour(inputCaption_, kCaptionColour);
    input_ = new QLineEdit(this);
    input_->setObjectName("DomainInput");
    input_->setGeometry(DuRect(kLeft + 106, kInputRow, 220, 14));
    task1_ = new QRadioButton(QStringLiteral("任务1"), this);
    task1_->setObjectName("Task1Radio");
    task1_->setGeometry(DuRect(kLeft + 334, kInputRow, 40, 14));
    task2_ = new QRadioButton(QStringLiteral("任务2"), this);
    task2_->setObjectName("Task2Radio");
    task2_->setGeometry(DuRect(kLeft + 378, kInputRow, 40, 14));
    submit_ = new QPushButton(QStringLiteral("提交"), this);
    submit_->setObjectName("Submit");
    submit_->setGeometry(DuRect(kLeft + 424, kInputRow, 50, 14));
    connect(task1_, &QRadioButton::clicked, this, [this] { OnTaskChosen(1); });
    connect(task2_, &QRadioButton::clicked, this, [this] { OnTaskChosen(2); });
    connect(submit_, &QPushButton::clicked, this, &CRegOneDomain::OnSubmit);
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
    connect(group->StartStop(), &QToolButton::clicked, this, [group, task] {
        StartStopTask(App().State, task);
        // A start that was refused or whose thread could not run leaves the task idle: once the
        // engine's own caption writes have landed, the caption shows the task's flag.
        PostToWidget<QLabel>(group->StartStopCaption(),
                             [task](QLabel& caption) { caption.setText(StartCaption(task)); });
    });
    connect(group->Info(), &QPushButton::clicked, this,
            [this, task] { logWindow_->ShowLog(task); });
}

// The engine writes the attempt counts and start/stop captions from its own threads; each
// write is posted to this thread and lands on the label while it exists.
void CRegOneDomain::ConnectPorts() {
    AppState& state = App().State;
    for (SnipeTaskGroup* group : groups_) {
        TaskSlot slot = state.Task(group->Task());
        slot.CountLabel.Set(MakeTextTarget<QLabel>(group->AttemptCount()));
        slot.StartLabel.Set(MakeTextTarget<QLabel>(group->StartStopCaption()));
    }
}

void CRegOneDomain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    OnShownOrHidden();
}

void CRegOneDomain::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    OnShownOrHidden();
}

void CRegOneDomain::OnShownOrHidden() {
    FillInterfaceCombos();
    RefreshSnipePage();
    for (SnipeTaskGroup* group : groups_) {
        group->StartStopCaption()->setText(StartCaption(group->Task()));
    }
    const bool first = App().State.CurrentTask.load() != 2;
    task1_->setChecked(first);
    task2_->setChecked(!first);
}

void CRegOneDomain::RefreshSnipePage() {
    const int current = App().State.CurrentTask.load() == 2 ? 2 : 1;
    input_->setText(QString::fromStdString(TaskDomainCopy(App().State, current).Domain));
    ShowTaskRecords();
    FillInterfaceCombos();
}

void CRegOneDomain::ShowTaskRecords() {
    for (SnipeTaskGroup* group : groups_) {
        group->ShowRecord(TaskDomainCopy(App().State, group->Task()));
    }
}

void CRegOneDomain::FillInterfaceCombos() {
    for (SnipeTaskGroup* group : groups_) {
        group->FillInterfaces(TaskInterfaceChoice(App().State, group->Task()));
    }
}

void CRegOneDomain::OnTaskChosen(int task) {
    App().State.CurrentTask.store(task);
    input_->setText(QString::fromStdString(TaskDomainCopy(App().State, task).Domain));
}

void CRegOneDomain::OnSubmit() {
    SubmitTaskDomain(App().State, App().State.CurrentTask.load() == 2 ? 2 : 1,
                     input_->text().toStdString());
    // What hiding and showing the page did: everything shown again from the state.
    OnShownOrHidden();
}

void CRegOneDomain::OnInterfaceSelected(SnipeTaskGroup* group, int index) {
    const InterfaceChoice choice = TaskInterfaceChoice(App().State, group->Task());
    if (index >= 0 && index < static_cast<int>(choice.Enabled.size())) {
        group->Enable()->setChecked(choice.Enabled[index]);
    }
}

void CRegOneDomain::OnEnableClicked(SnipeTaskGroup* group, bool checked) {
    if (SetTaskInterfaceEnabled(App().State, group->Task(), group->Interfaces()->currentIndex(),
                                checked)) {
        FillInterfaceCombos();
    }
}

void CRegOneDomain::OnReload(SnipeTaskGroup* group) {
    if (ReloadTaskInterfaces(App().State, group->Task())) {
        group->FillInterfaces(TaskInterfaceChoice(App().State, group->Task()));
    }
}

// The look-up waits up to the time-outs for a slow server, so it runs on its own thread; its
// button stays disabled until the page has shown the result. The result touches only the
// groups: the user may be typing the next domain into the input box meanwhile.
void CRegOneDomain::OnWhois(SnipeTaskGroup* group) {
    QPushButton* button = group->Whois();
    button->setEnabled(false);
    const QPointer<CRegOneDomain> self(this);
    const bool started = StartWhoisLookup(App().State, group->Task(), [self, button] {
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
    group->SpeedValue()->setText(
        QString::fromStdString(StepInterval(App().State, group->Task(), step)));
}

} // namespace regsniper
