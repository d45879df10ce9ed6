#include "gui/snipe/SnipeTaskGroup.h"

#include "core/batch/DomainInfo.h"
#include "core/lookup/RegistryDate.h"
#include "core/snipe/TaskInterfaces.h"
#include "gui/shell/DialogUnits.h"
#include "gui/shell/Fonts.h"
#include "gui/snipe/HorizontalUpDown.h"
#include "gui/snipe/SnipeLooks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace regsniper {

namespace {
// The group's size and the rows of its controls, in dialog units.
constexpr int kGroupWidth = 527;
constexpr int kGroupHeight = 76;
constexpr int kRowA = 11;
constexpr int kRowB = 28;
constexpr int kRowC = 45;
constexpr int kRowD = 61;
constexpr int kLabelHeight = 11;
constexpr int kControlHeight = 14;

// A value as a label shows it: WHOIS values keep the CR of a CR LF line end, which a label
// would draw as a box.
QString Shown(const std::string& value) {
    QString text = QString::fromStdString(value);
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
    return Shown(value) + QStringLiteral(" (%1)").arg(QString::fromStdString(day));
}

QString Name(int task, const char* part) {
    return QStringLiteral("Task%1%2").arg(task).arg(QLatin1String(part));
}
} // namespace

SnipeTaskGroup::SnipeTaskGroup(int task, int x, int y, QWidget* parent)
    : QGroupBox(QStringLiteral("任务%1").arg(task), parent), task_(task) {
    setObjectName(Name(task, "Group"));
    setGeometry(DuRect(x, y, kGroupWidth, kGroupHeight));

    Caption("域名:", 8, kRowA, 22, true);
    domain_ = Value("Domain", 30, kRowA, 132, false);
    Caption("状态:", 166, kRowA, 22, true);
    status_ = Value("Status", 188, kRowA, 52, false);
    Caption("抢注接口数:", 244, kRowA, 48, true);
    enabledCount_ = Value("EnabledCount", 292, kRowA, 18, false);
    enabledCount_->setText(QStringLiteral("0"));
    Caption("抢注次数:", 314, kRowA, 40, false);
    attempts_ = Value("AttemptCount", 356, kRowA, 78, false);
    attempts_->setGeometry(DuRect(356, kRowA - 3, 78, kControlHeight)); // its font is taller
    attempts_->setAlignment(Qt::AlignCenter);
    attempts_->setFont(SongTiFont(20, true, true));
    SetTextColour(attempts_, kCountColour);
    attempts_->setText(QStringLiteral("0"));

    Caption("注册日期:", 8, kRowB, 40, true);
    created_ = Value("Created", 48, kRowB, 114, true);
    Caption("删除日期:", 166, kRowB, 40, true);
    expires_ = Value("Expires", 206, kRowB, 114, true);
    Caption("注册商:", 324, kRowB, 32, true);
    registrar_ = Value("Registrar", 356, kRowB, 78, true);

    Caption("域名状态:", 8, kRowD, 40, true);
    domainStatus_ = Value("DomainStatus", 48, kRowD, 114, true);
    dropEstimate_ = Value("DropEstimate", 166, kRowD, 154, true);

    interfaces_ = new QComboBox(this);
    interfaces_->setObjectName(Name(task, "Interfaces"));
    interfaces_->setGeometry(DuRect(8, kRowC, 150, kControlHeight));
    enable_ = new QCheckBox(QStringLiteral("启用"), this);
    enable_->setObjectName(Name(task, "Enable"));
    enable_->setGeometry(DuRect(164, kRowC, 34, kControlHeight));
    reload_ = new QPushButton(QStringLiteral("接口重载"), this);
    reload_->setObjectName(Name(task, "Reload"));
    reload_->setGeometry(DuRect(200, kRowC, 50, kControlHeight));
    whois_ = new QPushButton(QStringLiteral("刷新"), this);
    whois_->setObjectName(Name(task, "Whois"));
    whois_->setGeometry(DuRect(256, kRowC, 38, kControlHeight));
    Caption("速度", 302, kRowC + 2, 20, false);
    speed_ = new HorizontalUpDown(this);
    speed_->setObjectName(Name(task, "Speed"));
    speed_->setGeometry(DuRect(322, kRowC + 1, 26, 12));
    speedValue_ = Value("SpeedValue", 352, kRowC + 2, 60, false);

    startStop_ = new QToolButton(this);
    startStop_->setObjectName(Name(task, "StartStop"));
    startStop_->setGeometry(DuRect(442, 10, 36, 36));
    startStop_->setIcon(SnipeStartIcon());
    startStop_->setIconSize(DuSize(36, 36) - QSize(8, 8));
    startStop_->setAutoRaise(true);
    startStopCaption_ = Value("StartStopCaption", 442, 48, 36, false);
    startStopCaption_->setAlignment(Qt::AlignCenter);
    info_ = new QPushButton(QStringLiteral("信\n息"), this);
    info_->setObjectName(Name(task, "Info"));
    info_->setGeometry(DuRect(488, 10, 30, 50));
}

QLabel* SnipeTaskGroup::Caption(const char* text, int x, int y, int width, bool coloured) {
    auto* label = new QLabel(QString::fromUtf8(text), this);
    label->setGeometry(DuRect(x, y, width, kLabelHeight));
    if (coloured) {
        SetTextColour(label, kValueColour);
    }
    return label;
}

QLabel* SnipeTaskGroup::Value(const char* name, int x, int y, int width, bool coloured) {
    QLabel* label = Caption("", x, y, width, coloured);
    // Values come from the network: shown as text, never as markup.
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(Name(task_, name));
    label->setTextFormat(Qt::PlainText); // domains and WHOIS values are never markup
    return label;
}

void SnipeTaskGroup::FillInterfaces(const InterfaceChoice& choice) {
    {
        // Filling fires no selection events: the first item's flag is shown below.
        const QSignalBlocker quiet(interfaces_);
        interfaces_->clear();
        for (const std::string& item : choice.Items) {
            interfaces_->addItem(QString::fromStdString(item));
        }
        interfaces_->setCurrentIndex(choice.Items.empty() ? -1 : 0);
    }
    enable_->setEnabled(!choice.Items.empty());
    enable_->setChecked(!choice.Enabled.empty() && choice.Enabled.front());
    enabledCount_->setText(QString::number(choice.EnabledCount));
}

void SnipeTaskGroup::ShowRecord(const DomainInfo& record) {
    domain_->setText(Shown(record.Domain));
    status_->setText(Shown(record.Status));
    attempts_->setText(Shown(record.Attempts));
    created_->setText(ShownDate(record.RegisteredDate));
    expires_->setText(ShownDate(record.ExpiryDate));
    registrar_->setText(Shown(record.RegStatus));
    domainStatus_->setText(Shown(record.DomainStatus));
    domainStatus_->setToolTip(domainStatus_->text());
    dropEstimate_->setText(
        record.DropDate.empty()
            ? QString()
            : QStringLiteral("预计删除: %1 (估计)").arg(QString::fromStdString(record.DropDate)));
}

} // namespace regsniper
