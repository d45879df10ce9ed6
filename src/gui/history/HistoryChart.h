// The chart of one run or one day: each attempt a point at its launch time, coloured by its
// verdict, counted up on the left axis; the time to the first reply byte on the right axis.
// Drawn with QPainter, the same on every platform.
#pragma once
#include "core/history/HistoryQuery.h"

#include <QWidget>

#include <array>
#include <vector>

namespace regsniper {

class HistoryChart : public QWidget {
    Q_OBJECT
public:
    // The verdicts' point series, then the first-byte line.
    static constexpr int kVerdictSeries = 7;
    static constexpr int kSeries = kVerdictSeries + 1;

    explicit HistoryChart(QWidget* parent = nullptr);

    // Draws `attempts` (any order) under `title`.
    void Show(const QString& title, std::vector<AttemptRecord> attempts);
    // The points of the series named `seriesName` ("成功", "失败", ..., "首字节"); -1 when
    // there is no such series.
    int PointCount(const QString& seriesName) const;
    // The words on the chart: its title, the axes' titles and the series' names.
    QStringList Texts() const;
    // Where the point of the attempt launched at `launchMs` and counted `count` is drawn.
    QPointF CountPoint(int64_t launchMs, double count) const;
    // The colour of a series, as the legend shows it.
    static QColor SeriesColor(int series);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // One attempt's place on the chart: launch time and count, or launch time and first byte.
    struct Point {
        int64_t LaunchMs;
        double Value;
    };

    QString SeriesName(int series) const;
    QRectF PlotArea() const;
    QPointF Place(const Point& point, double top) const;
    void DrawAxes(QPainter& painter, const QRectF& plot) const;
    void DrawSeries(QPainter& painter) const;
    void DrawLegend(QPainter& painter) const;

    QString title_;
    std::array<std::vector<Point>, kSeries> series_;
    int64_t firstMs_ = 0;
    int64_t lastMs_ = 1000;
    double topCount_ = 1;
    double topFirstByte_ = 1.1;
};

} // namespace regsniper
