/*
 * Turns a span into text in two forms, tenths of a second or a clock with optional days. Both
 * round up from the same clamped milliseconds, so they meet without a gap at one minute.
 */
#include "gui/snipe/DurationText.h"

#include <QCoreApplication>

#include <algorithm>

namespace regsniper {

namespace {
QString TwoDigits(long long value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}
} // namespace

QString DurationText(std::chrono::milliseconds span) {
    using namespace std::chrono;
    const long long ms = std::max<long long>(0, span.count());
    // Rounded up: what is shown is still to go, so "0.0" only shows at the moment itself.
    const long long tenths = (ms + 99) / 100;
    // Tested after rounding, so "60.0" cannot appear: 59,901 ms gives 600 tenths and goes on to
    // the clock, where it rounds to 60 seconds and reads "1:00".
    if (tenths < 600) {
        return QCoreApplication::translate("regsniper::DurationText", "%1 秒")
            .arg(QString::number(tenths / 10) + QLatin1Char('.') + QString::number(tenths % 10));
    }
    const long long seconds = (ms + 999) / 1000;
    const long long days = seconds / 86'400;
    const long long hours = seconds / 3600 % 24;
    const long long minutes = seconds / 60 % 60;
    // Hours are padded only behind days: 183,845 seconds give 2 days and "03:04:05", while 10,927
    // seconds give "3:02:07".
    const QString clock = (hours > 0 || days > 0)
                              ? QStringLiteral("%1:%2:%3")
                                    .arg(days > 0 ? TwoDigits(hours) : QString::number(hours),
                                         TwoDigits(minutes), TwoDigits(seconds % 60))
                              : QStringLiteral("%1:%2").arg(minutes).arg(TwoDigits(seconds % 60));
    if (days == 0) {
        return clock;
    }
    return QCoreApplication::translate("regsniper::DurationText", "%1天 %2").arg(days).arg(clock);
}

} // namespace regsniper
