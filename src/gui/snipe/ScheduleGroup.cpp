#include "gui/snipe/ScheduleGroup.h"

#include "core/app/CMainApp.h"
#include "core/runtime/LocalTime.h"
#include "core/snipe/ScheduledStart.h"
#include "gui/shell/DialogUnits.h"
#include "gui/shell/Fonts.h"
#include "gui/snipe/SnipeLooks.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace regsniper {

namespace {
constexpr int kGroupWidth = 527;
constexpr int kGroupHeight = 34;
constexpr int kRow = 13;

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
} // namespace

ScheduleGroup::ScheduleGroup(int x, int y, const LocalTime& now, QWidget* parent)
    : QGroupBox(parent) {
    setObjectName("ScheduleGroup");
    setGeometry(DuRect(x, y, kGroupWidth, kGroupHeight));

    auto* icon = new QLabel(this);
    icon->setGeometry(DuRect(10, 8, 20, 20));
    icon->setPixmap(ScheduleIcon().pixmap(DuSize(20, 20)));
    auto* title = new QLabel(QStringLiteral("定时抢注"), this);
    title->setObjectName("ScheduleTitle");
    title->setGeometry(DuRect(36, kRow, 40, 11));
    SetTextColour(title, kValueColour);
    auto* startTime = new QLabel(QStringLiteral("开始时间"), this);
    startTime->setObjectName("ScheduleStartTime");
    startTime->setGeometry(DuRect(80, kRow, 40, 11));
    SetTextColour(startTime, kCountColour);

    QStringList days = Numbers(1, 30);
    days << QStringLiteral("31:");
    month_ = List("ScheduleMonth", Numbers(1, 12), 124, "月");
    day_ = List("ScheduleDay", days, 174, "日");
    hour_ = List("ScheduleHour", Numbers(0, 23), 224, "时");
    minute_ = List("ScheduleMinute", Numbers(0, 60), 274, "分");
    SetTextColour(month_, kBlackColour);
    SelectByPrefix(month_, now.Month);
    SelectByPrefix(day_, now.Day);
    SelectByPrefix(hour_, now.Hour);
    SelectByPrefix(minute_, now.Minute);

    const bool armed = App().State.ScheduleToggle.load() % 2 != 0;
    arm_ = new QPushButton(QString::fromUtf8(armed ? kDisarmCaption : kArmCaption), this);
    arm_->setObjectName("ScheduleArm");
    arm_->setGeometry(DuRect(330, kRow - 3, 90, 17));
    arm_->setFont(HeiTiFont(15, 900, true));
    // Its light blue text on a light face of its own: a skin's coloured button face would
    // swallow that text.
    arm_->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: #ffffff; "
                                       "border: 1px solid %1; border-radius: 3px; }")
                            .arg(kValueColour.name()));
    connect(arm_, &QPushButton::clicked, this, &ScheduleGroup::OnArm);
}

QComboBox* ScheduleGroup::List(const char* name, const QStringList& items, int x,
                               const char* unit) {
    auto* list = new QComboBox(this);
    list->setObjectName(name);
    list->addItems(items);
    list->setGeometry(DuRect(x, kRow - 2, 34, 14));
    list->setFont(SongTiFont(12, true, true));
    auto* label = new QLabel(QString::fromUtf8(unit), this);
    label->setGeometry(DuRect(x + 36, kRow, 12, 11));
    return list;
}

// The lists are read here, on the window thread, and handed to the timer by value, so the
// window need not pause while the timer reads them: arming returns at once.
void ScheduleGroup::OnArm() {
    const auto text = [](QComboBox* list) { return list->currentText().toStdString(); };
    const ScheduleTexts texts{text(month_), text(day_), text(hour_), text(minute_)};
    arm_->setText(QString::fromStdString(PressScheduleButton(App().State, texts)));
}

} // namespace regsniper
