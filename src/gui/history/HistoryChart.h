// The chart of one run or one day: each attempt a point at its launch time, coloured by its
// verdict, counted up on the left axis; the time to the first reply byte on the right axis.
#pragma once
#include "core/history/HistoryQuery.h"

#include <QtCharts/QChartView>

#include <vector>

namespace regsniper {

class HistoryChart : public QChartView {
    Q_OBJECT
public:
    explicit HistoryChart(QWidget* parent = nullptr);

    // Draws `attempts` (any order) under `title`.
    void Show(const QString& title, std::vector<AttemptRecord> attempts);
    // The points of the series named `seriesName` ("成功", "失败", ..., "首字节"); -1 when
    // there is no such series.
    int PointCount(const QString& seriesName) const;
};

} // namespace regsniper
