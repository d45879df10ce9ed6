#include "gui/snipe/ScheduleGroup.h"

#include "core/app/AppState.h"
#include "core/runtime/LocalTime.h"
#include "core/snipe/DropMoment.h"
#include "core/snipe/ScheduledStart.h"
#include "core/text/Numbers.h"
#include "gui/shell/Fonts.h"
#include "gui/shell/SpacedLayout.h"
#include "gui/shell/UiLanguage.h"
#include "gui/shell/YesNoQuestion.h"
#include "gui/snipe/DurationText.h"
#include "gui/snipe/ElidedLabel.h"
#include "gui/snipe/SnipeLooks.h"

#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

namespace regsniper {

namespace {
// How often the armed line counts down: tenths of a second show.
constexpr int kCountdownMs = 100;
// How often the lists look at the clock while they follow it.
constexpr int kFollowMs = 1000;

QString TwoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// "first" .. "last" in two digits.
QStringList Numbers(int first, int last) {
    QStringList items;
    for (int value = first; value <= last; ++value) {
        items << TwoDigits(value);
    }
    return items;
}

// As the lists were always set: to "00" where there is one, then to the item that begins with
// the two-digit value (so the 31st picks "31:").
void SelectByPrefix(QComboBox* list, int value) {
    const int zero = list->findText(QStringLiteral("00"));
    if (zero >= 0) {
        list->setCurrentIndex(zero);
    }
    const int match = list->findText(TwoDigits(value), Qt::MatchStartsWith);
    if (match >= 0) {
        list->setCurrentIndex(match);
    }
}

// The zone of the local clock, as "UTC+08:00".
QString UtcOffsetText() {
    const int minutes = QDateTime::currentDateTime().offsetFromUtc() / 60;
    return QStringLiteral("UTC%1%2:%3")
        .arg(minutes < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(std::abs(minutes) / 60, 2, 10, QLatin1Char('0'))
        .arg(std::abs(minutes) % 60, 2, 10, QLatin1Char('0'));
}

bool Armed(const AppState& state) {
    return state.ScheduleToggle.load() % 2 != 0;
}
} // namespace

ScheduleGroup::ScheduleGroup(AppState& state, std::function<LocalTime()> clock, QWidget* parent)
    : QGroupBox(parent), state_(state), clock_(std::move(clock)) {
    setObjectName("ScheduleGroup");
    auto* layout = SpacedLayout<QVBoxLayout>(this, {6, 4, 6, 4}, 2);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    layout->addLayout(row);

    auto* icon = new QLabel(this);
    icon->setObjectName("ScheduleIcon");
    const int side = fontMetrics().height() + 6;
    icon->setPixmap(ScheduleIcon().pixmap(QSize(side, side)));
    row->addWidget(icon);
    auto* title = new QLabel(tr("定时抢注"), this);
    title->setObjectName("ScheduleTitle");
    SetTextColour(title, kValueColour);
    row->addWidget(title);
    auto* startTime = new QLabel(tr("开始时间"), this);
    startTime->setObjectName("ScheduleStartTime");
    SetTextColour(startTime, kCountColour);
    row->addWidget(startTime);

    QStringList days = Numbers(1, 30);
    days << QStringLiteral("31:");
    month_ = List(row, "ScheduleMonth", Numbers(1, 12), tr("月"));
    day_ = List(row, "ScheduleDay", days, tr("日"));
    hour_ = List(row, "ScheduleHour", Numbers(0, 23), tr("时"));
    minute_ = List(row, "ScheduleMinute", Numbers(0, 60), tr("分"));
    // Seconds start at "00": left alone, the moment is the minute, as it always was.
    second_ = List(row, "ScheduleSecond", Numbers(0, 59), tr("秒"));
    SetTextColour(month_, kBlackColour);
    FollowClock();
    // Any change but the following itself is a value picked.
    for (QComboBox* list : {month_, day_, hour_, minute_}) {
        connect(list, &QComboBox::currentIndexChanged, this,
                [this] { picked_ = !following_ || picked_; });
    }

    row->addSpacing(4);
    auto* leadCaption = new QLabel(tr("提前(毫秒)"), this);
    leadCaption->setObjectName("ScheduleLeadCaption");
    row->addWidget(leadCaption);
    lead_ = new QSpinBox(this);
    lead_->setObjectName("ScheduleLead");
    lead_->setRange(0, static_cast<int>(kLongestLead.count()));
    lead_->setValue(0);
    row->addWidget(lead_);
    row->addStretch(1);

    arm_ =
        new QPushButton(CoreText(std::string(Armed(state_) ? kDisarmCaption : kArmCaption)), this);
    arm_->setObjectName("ScheduleArm");
    arm_->setFont(HeiTiFont(15, 900, true));
    // Its light blue text on a light face of its own: a skin's coloured button face would
    // swallow that text.
    arm_->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: #ffffff; "
                                       "border: 1px solid %1; border-radius: 3px; "
                                       "padding: 2px 12px; }")
                            .arg(kValueColour.name()));
    row->addWidget(arm_);
    connect(arm_, &QPushButton::clicked, this, &ScheduleGroup::OnArm);

    status_ = new ElidedLabel(this);
    status_->setObjectName("ScheduleArmedStatus");
    SetTextColour(status_, kCountColour);
    layout->addWidget(status_);

    countdown_ = new QTimer(this);
    countdown_->setInterval(kCountdownMs);
    connect(countdown_, &QTimer::timeout, this, &ScheduleGroup::ShowArmedStatus);
    ShowArmedStatus();

    follow_ = new QTimer(this);
    follow_->setInterval(kFollowMs);
    connect(follow_, &QTimer::timeout, this, &ScheduleGroup::FollowClock);
}

void ScheduleGroup::showEvent(QShowEvent* event) {
    QGroupBox::showEvent(event);
    FollowClock();
    follow_->start();
}

void ScheduleGroup::hideEvent(QHideEvent* event) {
    QGroupBox::hideEvent(event);
    follow_->stop();
}

void ScheduleGroup::FollowClock() {
    if (picked_ || Armed(state_)) {
        return;
    }
    const LocalTime now = clock_();
    following_ = true;
    SelectByPrefix(month_, now.Month);
    SelectByPrefix(day_, now.Day);
    SelectByPrefix(hour_, now.Hour);
    SelectByPrefix(minute_, now.Minute);
    following_ = false;
}

bool ScheduleGroup::ConfirmPastMoment() {
    const auto number = [](QComboBox* list) {
        return ReadNumber(list->currentText().toStdString());
    };
    const DropMoment chosen{number(month_),  number(day_),    number(hour_),
                            number(minute_), number(second_), 0};
    const LocalTime now = clock_();
    std::string error;
    const auto placed = PlaceDropMoment(chosen, now, error);
    if (!placed) {
        return true; // the arming itself says why it cannot be
    }
    const auto past = ToRealTime(PlacedMoment{now, 0}) - ToRealTime(*placed);
    if (past <= kPastTolerance) {
        return true;
    }
    const DropMoment present{now.Month, now.Day, now.Hour, now.Minute, now.Second, 0};
    return AskYesNo(
        this, tr("开始时间 %1 已经过去 %2（本地时间，现在是 %3）。\n仍然定时将立即开始抢注，"
                 "确定吗？")
                  .arg(QString::fromStdString(FormatDropMoment(chosen)),
                       DurationText(std::chrono::duration_cast<std::chrono::milliseconds>(past)),
                       QString::fromStdString(FormatDropMoment(present))));
}

QComboBox* ScheduleGroup::List(QHBoxLayout* row, const char* name, const QStringList& items,
                               const QString& unit) {
    auto* list = new QComboBox(this);
    list->setObjectName(name);
    list->addItems(items);
    list->setFont(SongTiFont(12, true, true));
    row->addWidget(list);
    row->addWidget(new QLabel(unit, this));
    return list;
}

// The lists are read here, on the window thread, and handed to the timer by value, so the
// window need not pause while the timer reads them: arming returns at once.
void ScheduleGroup::OnArm() {
    if (!Armed(state_) && !ConfirmPastMoment()) {
        return;
    }
    const auto text = [](QComboBox* list) { return list->currentText().toStdString(); };
    ScheduleTexts texts;
    texts.Month = text(month_);
    texts.Day = text(day_);
    texts.Hour = text(hour_);
    texts.Minute = text(minute_);
    texts.Second = text(second_);
    texts.LeadMs = std::to_string(lead_->value());
    arm_->setText(CoreText(PressScheduleButton(state_, texts)));
    ShowArmedStatus();
}

// Counts down while armed; stops (and says nothing) once disarmed.
void ScheduleGroup::ShowArmedStatus() {
    const std::optional<ArmedScheduleView> armed = ArmedSchedule(state_);
    if (!armed) {
        status_->setText(tr("开始时间为本地时间 (%1)").arg(UtcOffsetText()));
        countdown_->stop();
        return;
    }
    using namespace std::chrono;
    const auto left = duration_cast<milliseconds>(armed->FiresAt - system_clock::now());
    const QString moment = QString::fromStdString(armed->MomentText);
    QStringList parts{left > milliseconds(0)
                          ? tr("已定时: %1 本地时间 (还有 %2)").arg(moment, DurationText(left))
                          : tr("已定时: %1 本地时间 (已到时)").arg(moment)};
    if (armed->ClockOffset) {
        const long long offset = armed->ClockOffset->count();
        parts << tr("时钟偏差 %1 ms")
                     .arg((offset >= 0 ? QStringLiteral("+") : QString()) +
                          QString::number(offset));
    }
    if (armed->SleepHeld) {
        parts << tr("已阻止系统休眠");
    } else if (armed->SleepUnavailable) {
        parts << tr("无法阻止系统休眠: 计算机可能在定时前休眠");
    }
    status_->setText(parts.join(QStringLiteral("  ·  ")));
    if (!countdown_->isActive()) {
        countdown_->start();
    }
}

} // namespace regsniper
