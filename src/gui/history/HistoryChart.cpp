#include "gui/history/HistoryChart.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace regsniper {

namespace {

struct SeriesLook {
    const char* Verdict;
    const char* Name;
    QColor Color;
};

// The verdicts' series; a verdict not listed is drawn as "处理中". The last entry is the line.
const SeriesLook kLooks[HistoryChart::kSeries] = {
    {"success", QT_TRANSLATE_NOOP("regsniper::HistoryChart", "成功"), QColor(0x2e, 0x9e, 0x44)},
    {"failure", QT_TRANSLATE_NOOP("regsniper::HistoryChart", "失败"), QColor(0xd9, 0x30, 0x25)},
    {"queued", QT_TRANSLATE_NOOP("regsniper::HistoryChart", "处理中"), QColor(0x8e, 0x44, 0xad)},
    {"unknown", QT_TRANSLATE_NOOP("regsniper::HistoryChart", "未知"), QColor(0x80, 0x80, 0x80)},
    {"ambiguous", QT_TRANSLATE_NOOP("regsniper::HistoryChart", "结果不明"),
     QColor(0xe6, 0x7e, 0x22)},
    {"not_sent", QT_TRANSLATE_NOOP("regsniper::HistoryChart", "未发送"), QColor(0xc0, 0xc0, 0xc0)},
    {"open", QT_TRANSLATE_NOOP("regsniper::HistoryChart", "进行中"), QColor(0x3a, 0x7b, 0xd5)},
    {"", QT_TRANSLATE_NOOP("regsniper::HistoryChart", "首字节"), QColor(0x20, 0x9f, 0xdf)},
};
constexpr int kQueuedSeries = 2;
constexpr int kFirstByteSeries = HistoryChart::kVerdictSeries;

constexpr int kTicks = 5; // marks on each axis, the ends included
constexpr double kMarkerRadius = 3.5;
constexpr int kGap = 6;

int VerdictSeries(const std::string& verdict) {
    for (int series = 0; series < HistoryChart::kVerdictSeries; ++series) {
        if (verdict == kLooks[series].Verdict) {
            return series;
        }
    }
    return kQueuedSeries;
}

// Counts are whole; times get a decimal when the axis is short.
QString CountText(double value) {
    return QString::number(std::lround(value));
}
QString MsText(double value, double top) {
    return QString::number(value, 'f', top >= 10 * (kTicks - 1) ? 0 : 1);
}

} // namespace

HistoryChart::HistoryChart(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

QSize HistoryChart::sizeHint() const {
    return {640, 360};
}

QColor HistoryChart::SeriesColor(int series) {
    return kLooks[series].Color;
}

QString HistoryChart::SeriesName(int series) const {
    return tr(kLooks[series].Name);
}

void HistoryChart::Show(const QString& title, std::vector<AttemptRecord> attempts) {
    title_ = title;
    std::sort(attempts.begin(), attempts.end(), [](const auto& a, const auto& b) {
        return a.LaunchMs != b.LaunchMs ? a.LaunchMs < b.LaunchMs : a.Id < b.Id;
    });
    for (auto& points : series_) {
        points.clear();
    }
    double topFirstByte = 1;
    for (size_t i = 0; i < attempts.size(); ++i) {
        const auto& attempt = attempts[i];
        series_[VerdictSeries(attempt.Verdict)].push_back(
            {attempt.LaunchMs, static_cast<double>(i + 1)});
        if (attempt.FirstByteMs) {
            series_[kFirstByteSeries].push_back({attempt.LaunchMs, *attempt.FirstByteMs});
            topFirstByte = std::max(topFirstByte, *attempt.FirstByteMs);
        }
    }
    firstMs_ = attempts.empty() ? 0 : attempts.front().LaunchMs;
    lastMs_ = attempts.empty() ? 1000 : std::max(attempts.back().LaunchMs, firstMs_ + 1000);
    topCount_ = std::max<double>(1, static_cast<double>(attempts.size()));
    topFirstByte_ = topFirstByte * 1.1;
    update();
}

int HistoryChart::PointCount(const QString& seriesName) const {
    for (int series = 0; series < kSeries; ++series) {
        if (SeriesName(series) == seriesName) {
            return static_cast<int>(series_[series].size());
        }
    }
    return -1;
}

QStringList HistoryChart::Texts() const {
    QStringList texts = {title_, tr("时间"), tr("次数"), tr("首字节(毫秒)")};
    for (int series = 0; series < kSeries; ++series) {
        texts << SeriesName(series);
    }
    return texts;
}

// Room for the title above, the legend below, the number labels and the axes' titles around.
QRectF HistoryChart::PlotArea() const {
    const QFontMetrics metrics = fontMetrics();
    const double line = metrics.height();
    const double left = kGap + line + kGap + metrics.horizontalAdvance(CountText(topCount_)) + kGap;
    const double right =
        kGap + line + kGap + metrics.horizontalAdvance(MsText(topFirstByte_, topFirstByte_)) + kGap;
    const double top = kGap + line * 1.5 + kGap;
    const double bottom = kGap + line + kGap + line + kGap + line + kGap;
    return QRectF(left, top, width() - left - right, height() - top - bottom);
}

QPointF HistoryChart::Place(const Point& point, double top) const {
    const QRectF plot = PlotArea();
    const double x =
        static_cast<double>(point.LaunchMs - firstMs_) / static_cast<double>(lastMs_ - firstMs_);
    return {plot.left() + x * plot.width(), plot.bottom() - point.Value / top * plot.height()};
}

QPointF HistoryChart::CountPoint(int64_t launchMs, double count) const {
    return Place({launchMs, count}, topCount_);
}

void HistoryChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF plot = PlotArea();
    if (plot.width() <= 0 || plot.height() <= 0) {
        return;
    }
    QFont titleFont = font();
    titleFont.setBold(true);
    painter.setFont(titleFont);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(QRectF(0, kGap, width(), fontMetrics().height() * 1.5), Qt::AlignCenter,
                     title_);
    painter.setFont(font());
    DrawAxes(painter, plot);
    painter.save();
    painter.setClipRect(plot.adjusted(-kMarkerRadius - 1, -kMarkerRadius - 1, kMarkerRadius + 1,
                                      kMarkerRadius + 1));
    DrawSeries(painter);
    painter.restore();
    DrawLegend(painter);
}

void HistoryChart::DrawAxes(QPainter& painter, const QRectF& plot) const {
    const QFontMetrics metrics = fontMetrics();
    const double line = metrics.height();
    const QColor text = palette().color(QPalette::Text);
    QColor grid = text;
    grid.setAlpha(40);
    for (int tick = 0; tick < kTicks; ++tick) {
        const double share = static_cast<double>(tick) / (kTicks - 1);
        const double x = plot.left() + share * plot.width();
        const double y = plot.bottom() - share * plot.height();
        painter.setPen(grid);
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(text);
        const auto ms =
            firstMs_ + static_cast<int64_t>(share * static_cast<double>(lastMs_ - firstMs_));
        painter.drawText(QRectF(x - 100, plot.bottom() + kGap, 200, line), Qt::AlignCenter,
                         QDateTime::fromMSecsSinceEpoch(ms).toString("HH:mm:ss"));
        painter.drawText(QRectF(0, y - line / 2, plot.left() - kGap, line),
                         Qt::AlignRight | Qt::AlignVCenter, CountText(share * topCount_));
        painter.drawText(QRectF(plot.right() + kGap, y - line / 2, width(), line),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         MsText(share * topFirstByte_, topFirstByte_));
    }
    painter.drawRect(plot);
    painter.drawText(QRectF(plot.left(), plot.bottom() + kGap + line + kGap, plot.width(), line),
                     Qt::AlignCenter, tr("时间"));
    // The vertical axes' titles read upwards beside them.
    const auto sideTitle = [&](double x, const QString& title) {
        painter.save();
        painter.translate(x, plot.center().y());
        painter.rotate(-90);
        painter.drawText(QRectF(-plot.height() / 2, 0, plot.height(), line), Qt::AlignCenter,
                         title);
        painter.restore();
    };
    sideTitle(kGap, tr("次数"));
    sideTitle(width() - kGap - line, tr("首字节(毫秒)"));
}

void HistoryChart::DrawSeries(QPainter& painter) const {
    const auto& times = series_[kFirstByteSeries];
    if (!times.empty()) {
        QPainterPath path(Place(times.front(), topFirstByte_));
        for (const Point& point : times) {
            path.lineTo(Place(point, topFirstByte_));
        }
        painter.setPen(QPen(SeriesColor(kFirstByteSeries), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
    // The successes last, on top: among hundreds of failures they are what one looks for.
    for (int series = kVerdictSeries - 1; series >= 0; --series) {
        painter.setPen(SeriesColor(series));
        painter.setBrush(SeriesColor(series));
        for (const Point& point : series_[series]) {
            painter.drawEllipse(Place(point, topCount_), kMarkerRadius, kMarkerRadius);
        }
    }
}

// One row of swatches and names under the time axis, centred.
void HistoryChart::DrawLegend(QPainter& painter) const {
    const QFontMetrics metrics = fontMetrics();
    const double line = metrics.height();
    double total = 0;
    for (int series = 0; series < kSeries; ++series) {
        total += line / 2 + kGap + metrics.horizontalAdvance(SeriesName(series)) + 2 * kGap;
    }
    double x = std::max<double>(kGap, (width() - total) / 2);
    const double y = height() - kGap - line;
    painter.setPen(palette().color(QPalette::Text));
    for (int series = 0; series < kSeries; ++series) {
        painter.fillRect(QRectF(x, y + line / 4, line / 2, line / 2), SeriesColor(series));
        x += line / 2 + kGap;
        const QString name = SeriesName(series);
        painter.drawText(QRectF(x, y, metrics.horizontalAdvance(name) + 1, line),
                         Qt::AlignLeft | Qt::AlignVCenter, name);
        x += metrics.horizontalAdvance(name) + 2 * kGap;
    }
}

} // namespace regsniper
