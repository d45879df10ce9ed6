#include "gui/snipe/SnipeTaskGroup.h"

#include "core/batch/DomainInfo.h"
#include "core/lookup/DropEstimate.h"
#include "core/lookup/RegistryDate.h"
#include "core/runtime/LocalTime.h"
#include "core/snipe/TaskInterfaces.h"
#include "gui/shell/Fonts.h"
#include "gui/shell/UiLanguage.h"
#include "gui/snipe/DurationText.h"
#include "gui/snipe/ElidedLabel.h"
#include "gui/snipe/HorizontalUpDown.h"
#include "gui/snipe/SnipeLooks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace regsniper {

namespace {
// The start/stop button's side in lines of the page's font, so it grows with a larger font.
constexpr int kStartStopEms = 4;

// A value as a label shows it: WHOIS values keep the CR of a CR LF line end, which a label
// would draw as a box.
QString Shown(const std::string& value) {
    QString text = QString::fromStdString(value);
    // Only the CR goes; the LF stays, so a value of several lines still breaks where it did.
    text.remove(QLatin1Char('\r'));
    return text;
}

// A date with its normalised day beside it when the registry wrote it another way
// ("26-Nov-1996 (1996-11-26)"); as written when it already begins with that day or is not
// recognised.
QString ShownDate(const std::string& value) {
    const std::string day = NormalisedDate(value);
    if (day.empty() || value.starts_with(day)) {
        return Shown(value);
    }
    // The day goes into the literal alone, before the registry's text is joined on, so a percent
    // sign in that text is never taken for a place marker.
    return Shown(value) + QStringLiteral(" (%1)").arg(QString::fromStdString(day));
}

QString Name(int task, const char* part) {
    // Task 1 and "Domain" give "Task1Domain": the first arg fills %1, the second the %2 that is
    // left.
    return QStringLiteral("Task%1%2").arg(task).arg(QLatin1String(part));
}

// The row joins its parent before it has any widgets, so the order of the calls sets the order
// from top to bottom.
QHBoxLayout* Row(QVBoxLayout* rows) {
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    rows->addLayout(row);
    return row;
}
} // namespace

SnipeTaskGroup::SnipeTaskGroup(int task, QWidget* parent)
    : QGroupBox(tr("任务%1").arg(task), parent), task_(task) {
    setObjectName(Name(task, "Group"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 4);
    auto* rows = new QVBoxLayout;
    rows->setSpacing(2);
    layout->addLayout(rows, 1);
    QHBoxLayout* rowA = Row(rows);
    QHBoxLayout* rowB = Row(rows);
    QHBoxLayout* rowC = Row(rows);
    QHBoxLayout* rowD = Row(rows);
    // The rows already stand in order A to D, so filling D before C still leaves the control row
    // in third place.
    CreateFactRows(rowA, rowB, rowD);
    CreateControlRow(rowC);
    layout->addLayout(CreateButtons());
}

void SnipeTaskGroup::CreateFactRows(QHBoxLayout* rowA, QHBoxLayout* rowB, QHBoxLayout* rowD) {
    // The last argument is the share of spare width: in this row the domain has 5, the status 2
    // and the attempt count 1, while a 0 takes none as long as others can stretch.
    domain_ = Fact(rowA, tr("域名:"), "Domain", false, 5);
    status_ = Fact(rowA, tr("状态:"), "Status", false, 2);
    enabledCount_ = Fact(rowA, tr("抢注接口数:"), "EnabledCount", false, 0);
    enabledCount_->setText(QStringLiteral("0"));
    Caption(rowA, tr("抢注次数:"), false);
    attempts_ = new QLabel(QStringLiteral("0"), this);
    attempts_->setObjectName(Name(task_, "AttemptCount"));
    attempts_->setAlignment(Qt::AlignCenter);
    attempts_->setFont(SongTiFont(20, true, true));
    // Measured after setFont, because the count has a font of its own; room for five digits keeps
    // the row steady as the count grows.
    attempts_->setMinimumWidth(attempts_->fontMetrics().horizontalAdvance(QStringLiteral("00000")));
    SetTextColour(attempts_, kCountColour);
    rowA->addWidget(attempts_, 1);
    nextLaunch_ = Value(rowA, "NextLaunch", false, 0);
    // Room is kept even while the label is empty, so the row does not shift when the countdown
    // comes and goes.
    nextLaunch_->setMinimumWidth(fontMetrics().horizontalAdvance(tr("下次 %1").arg("0:00:00")));
    SetTextColour(nextLaunch_, kCountColour);

    created_ = Fact(rowB, tr("注册日期:"), "Created", true, 3);
    expires_ = Fact(rowB, tr("删除日期:"), "Expires", true, 3);
    registrar_ = Fact(rowB, tr("注册商:"), "Registrar", true, 2);

    domainStatus_ = Fact(rowD, tr("域名状态:"), "DomainStatus", true, 3);
    // No caption here: ShowRecord writes the explaining words into the value itself, so an empty
    // estimate leaves no caption standing alone.
    dropEstimate_ = Value(rowD, "DropEstimate", true, 5);
}

void SnipeTaskGroup::CreateControlRow(QHBoxLayout* row) {
    interfaces_ = new QComboBox(this);
    interfaces_->setObjectName(Name(task_, "Interfaces"));
    // Interface names are the user's: the list keeps its width and shows long names whole
    // when it opens.
    interfaces_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    interfaces_->setMinimumContentsLength(14);
    row->addWidget(interfaces_, 3);
    enable_ = new QCheckBox(tr("启用"), this);
    enable_->setObjectName(Name(task_, "Enable"));
    row->addWidget(enable_);
    reload_ = new QPushButton(tr("接口重载"), this);
    reload_->setObjectName(Name(task_, "Reload"));
    row->addWidget(reload_);
    whois_ = new QPushButton(tr("刷新"), this);
    whois_->setObjectName(Name(task_, "Whois"));
    row->addWidget(whois_);
    row->addSpacing(6);
    Caption(row, tr("速度"), false);
    speed_ = new HorizontalUpDown(this);
    speed_->setObjectName(Name(task_, "Speed"));
    speed_->setFixedSize(fontMetrics().height() * 3, fontMetrics().height() + 4);
    row->addWidget(speed_);
    speedValue_ = Value(row, "SpeedValue", false, 1);
}

QLayout* SnipeTaskGroup::CreateButtons() {
    auto* start = new QVBoxLayout;
    start->setSpacing(0);
    startStop_ = new QToolButton(this);
    startStop_->setObjectName(Name(task_, "StartStop"));
    // With a line height of 16 the button is 64 square and its icon 56, which leaves 4 on each
    // side.
    const int side = fontMetrics().height() * kStartStopEms;
    startStop_->setFixedSize(side, side);
    startStop_->setIconSize(QSize(side, side) - QSize(8, 8));
    startStop_->setAutoRaise(true);
    start->addWidget(startStop_, 0, Qt::AlignHCenter);
    startStopCaption_ = new QLabel(this);
    startStopCaption_->setObjectName(Name(task_, "StartStopCaption"));
    startStopCaption_->setAlignment(Qt::AlignCenter);
    start->addWidget(startStopCaption_);
    start->addStretch(1);
    // Writes to both the button and its caption label, so it must come after they are made; the
    // group starts out idle with no caption.
    ShowStartStop(QString(), false);

    info_ = new QPushButton(tr("信\n息"), this);
    info_->setObjectName(Name(task_, "Info"));
    info_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    info_->setFixedWidth(fontMetrics().height() * 2 + 8);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addLayout(start);
    buttons->addWidget(info_);
    return buttons;
}

QLabel* SnipeTaskGroup::Caption(QHBoxLayout* row, const QString& text, bool coloured) {
    auto* label = new QLabel(text, this);
    if (coloured) {
        SetTextColour(label, kValueColour);
    }
    row->addWidget(label);
    return label;
}

QLabel* SnipeTaskGroup::Fact(QHBoxLayout* row, const QString& caption, const char* name,
                             bool valueColoured, int stretch) {
    // The caption is always coloured; valueColoured concerns the value alone, and only the value's
    // label is returned.
    Caption(row, caption, true);
    return Value(row, name, valueColoured, stretch);
}

QLabel* SnipeTaskGroup::Value(QHBoxLayout* row, const char* name, bool coloured, int stretch) {
    auto* label = new ElidedLabel(this);
    label->setObjectName(Name(task_, name));
    if (coloured) {
        SetTextColour(label, kValueColour);
    }
    row->addWidget(label, stretch);
    return label;
}

void SnipeTaskGroup::FillInterfaces(const InterfaceChoice& choice) {
    {
        // Filling fires no selection events: the first item's flag is shown below.
        const QSignalBlocker quiet(interfaces_);
        interfaces_->clear();
        for (size_t i = 0; i < choice.Names.size(); ++i) {
            const QString name = QString::fromStdString(choice.Names[i]);
            interfaces_->addItem(choice.Enabled[i] ? tr("%1(启用)").arg(name)
                                                   : tr("%1(未启用)").arg(name));
        }
        interfaces_->setCurrentIndex(choice.Names.empty() ? -1 : 0);
    }
    enable_->setEnabled(!choice.Names.empty());
    enable_->setChecked(!choice.Enabled.empty() && choice.Enabled.front());
    enabledCount_->setText(QString::number(choice.EnabledCount));
    // Edits on the interface page wait for the reload: the button says so.
    reload_->setStyleSheet(
        choice.ReloadDue ? QStringLiteral("color: %1; font-weight: bold;").arg(kCountColour.name())
                         : QString());
    reload_->setToolTip(
        choice.ReloadDue ? tr("接口设置已更改：按“接口重载”让本任务使用新的接口列表") : QString());
}

void SnipeTaskGroup::ShowRecord(const DomainInfo& record) {
    domain_->setText(Shown(record.Domain));
    status_->setText(CoreText(record.Status));
    created_->setText(ShownDate(record.RegisteredDate));
    expires_->setText(ShownDate(record.ExpiryDate));
    registrar_->setText(Shown(record.RegStatus));
    domainStatus_->setText(Shown(record.DomainStatus));
    const QString dropDate = QString::fromStdString(record.DropDate);
    dropEstimate_->setText(record.DropDate.empty() ? QString()
                           : DropDatePassed(record.DropDate, CurrentLocalTime())
                               ? tr("预计删除: %1 (已过)").arg(dropDate)
                               : tr("预计删除: %1 (估计)").arg(dropDate));
}

void SnipeTaskGroup::ShowStartStop(const QString& caption, bool running) {
    startStopCaption_->setText(caption);
    startStop_->setIcon(running ? SnipeRunningIcon() : SnipeStartIcon());
    startStop_->setToolTip(running ? tr("运行中") : tr("空闲"));
    startStop_->setProperty("running", running);
    // A running task's button sits on a green face, so its state reads at a glance even
    // across the room; its own sheet, so no skin paints over it.
    startStop_->setStyleSheet(running ? QStringLiteral("QToolButton { background: #d9f2dd; "
                                                       "border: 2px solid #2e9d4a; "
                                                       "border-radius: 6px; }")
                                      : QString());
}

void SnipeTaskGroup::ShowNextLaunch(std::optional<std::chrono::milliseconds> remaining) {
    // A remaining time of zero is still a value and goes to DurationText; only an empty optional
    // clears the label.
    nextLaunch_->setText(remaining ? tr("下次 %1").arg(DurationText(*remaining)) : QString());
}

} // namespace regsniper
