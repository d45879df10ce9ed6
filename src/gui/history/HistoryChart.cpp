#include "gui/history/HistoryChart.h"

#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

#include <QDateTime>

#include <algorithm>

namespace regsniper {

namespace {

struct VerdictLook {
    const char* Verdict;
    const char* Name;
    QColor Color;
};

const VerdictLook kLooks[] = {
    {"success", QT_TRANSLATE_NOOP("regsniper::HistoryChart", "成功"), QColor(0x2e, 0x9e, 0x44)},
    {"failure", QT_TRANSLATE_NOOP("regsniper::HistoryChart", "失败"), QColor(0xd9, 0x30, 0x25)},
    {"queued", QT_TRANSLATE_NOOP("regsniper::HistoryChart", "处理中"), QColor(0x8e, 0x44, 0xad)},
    {"unknown", QT_TRANSLATE_NOOP("regsniper::HistoryChart", "未知"), QColor(0x80, 0x80, 0x80)},
    {"ambiguous", QT_TRANSLATE_NOOP("regsniper::HistoryChart", "结果不明"),
     QColor(0xe6, 0x7e, 0x22)},
    {"not_sent", QT_TRANSLATE_NOOP("regsniper::HistoryChart", "未发送"), QColor(0xc0, 0xc0, 0xc0)},
    {"open", QT_TRANSLATE_NOOP("regsniper::HistoryChart", "进行中"), QColor(0x3a, 0x7b, 0xd5)},
};

} // namespace

HistoryChart::HistoryChart(QWidget* parent) : QChartView(new QChart, parent) {
    setRenderHint(QPainter::Antialiasing);
    chart()->legend()->setAlignment(Qt::AlignBottom);
}

void HistoryChart::Show(const QString& title, std::vector<AttemptRecord> attempts) {
    QChart* chart = this->chart();
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    chart->setTitle(title);
    std::sort(attempts.begin(), attempts.end(), [](const auto& a, const auto& b) {
        return a.LaunchMs != b.LaunchMs ? a.LaunchMs < b.LaunchMs : a.Id < b.Id;
    });
    auto* time = new QDateTimeAxis;
    time->setFormat("HH:mm:ss");
    time->setTitleText(tr("时间"));
    auto* count = new QValueAxis;
    count->setTitleText(tr("次数"));
    count->setLabelFormat("%d");
    auto* firstByte = new QValueAxis;
    firstByte->setTitleText(tr("首字节(毫秒)"));
    chart->addAxis(time, Qt::AlignBottom);
    chart->addAxis(count, Qt::AlignLeft);
    chart->addAxis(firstByte, Qt::AlignRight);

    auto* times = new QLineSeries;
    times->setName(tr("首字节"));
    std::vector<QScatterSeries*> points;
    for (const auto& look : kLooks) {
        auto* series = new QScatterSeries;
        series->setName(tr(look.Name));
        series->setColor(look.Color);
        series->setBorderColor(look.Color);
        series->setMarkerSize(7);
        points.push_back(series);
    }
    double maxFirstByte = 1;
    for (size_t i = 0; i < attempts.size(); ++i) {
        const auto& attempt = attempts[i];
        const auto x = static_cast<qreal>(attempt.LaunchMs);
        const auto look = std::find_if(std::begin(kLooks), std::end(kLooks),
                                       [&](const auto& l) { return attempt.Verdict == l.Verdict; });
        points[look == std::end(kLooks) ? 2 : look - std::begin(kLooks)]->append(
            x, static_cast<qreal>(i + 1));
        if (attempt.FirstByteMs) {
            times->append(x, *attempt.FirstByteMs);
            maxFirstByte = std::max(maxFirstByte, *attempt.FirstByteMs);
        }
    }
    for (QScatterSeries* series : points) {
        chart->addSeries(series);
        series->attachAxis(time);
        series->attachAxis(count);
    }
    chart->addSeries(times);
    times->attachAxis(time);
    times->attachAxis(firstByte);
    const qint64 first = attempts.empty() ? 0 : attempts.front().LaunchMs;
    const qint64 last =
        attempts.empty() ? 1000 : std::max<qint64>(attempts.back().LaunchMs, first + 1000);
    time->setRange(QDateTime::fromMSecsSinceEpoch(first), QDateTime::fromMSecsSinceEpoch(last));
    count->setRange(0, std::max<qreal>(1, static_cast<qreal>(attempts.size())));
    firstByte->setRange(0, maxFirstByte * 1.1);
}

int HistoryChart::PointCount(const QString& seriesName) const {
    for (QAbstractSeries* series : chart()->series()) {
        if (series->name() == seriesName) {
            return static_cast<int>(static_cast<QXYSeries*>(series)->count());
        }
    }
    return -1;
}

} // namespace regsniper
