#include "gui/history/HistoryChart.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace regsniper;

namespace {

AttemptRecord Attempt(int64_t id, int64_t launchMs, const char* verdict,
                      std::optional<double> firstByteMs = std::nullopt) {
    AttemptRecord attempt;
    attempt.Id = id;
    attempt.LaunchMs = launchMs;
    attempt.Verdict = verdict;
    attempt.FirstByteMs = firstByteMs;
    return attempt;
}

constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kQueued = 2;

// The drawn chart's colour at `place`.
QColor DrawnAt(HistoryChart& chart, QPointF place) {
    return chart.grab().toImage().pixelColor(place.toPoint());
}

} // namespace

// Given out of order, the attempts are counted in launch order: the first at the bottom left,
// the last at the top right, each in its verdict's colour; a verdict the chart does not know
// is drawn as one still being handled.
TEST(HistoryChartTest, DrawsEachAttemptAtItsTimeAndCountInItsVerdictsColour) {
    HistoryChart chart;
    chart.resize(640, 360);
    const int64_t t0 = 1'790'000'000'000;
    chart.Show("run", {Attempt(3, t0 + 4000, "later-word", 30.0), Attempt(1, t0, "success", 10.0),
                       Attempt(2, t0 + 1000, "failure")});
    EXPECT_EQ(chart.PointCount(QString::fromUtf8("成功")), 1);
    EXPECT_EQ(chart.PointCount(QString::fromUtf8("失败")), 1);
    EXPECT_EQ(chart.PointCount(QString::fromUtf8("处理中")), 1);
    EXPECT_EQ(chart.PointCount(QString::fromUtf8("首字节")), 2);
    EXPECT_EQ(chart.PointCount("no such series"), -1);

    const QPointF first = chart.CountPoint(t0, 1);
    const QPointF second = chart.CountPoint(t0 + 1000, 2);
    const QPointF last = chart.CountPoint(t0 + 4000, 3);
    EXPECT_LT(first.x(), second.x());
    EXPECT_LT(second.x(), last.x());
    EXPECT_GT(first.y(), second.y()) << "counts grow upwards";
    EXPECT_GT(second.y(), last.y());
    const QRect inside = chart.rect();
    EXPECT_TRUE(inside.contains(first.toPoint()) && inside.contains(last.toPoint()));
    EXPECT_EQ(DrawnAt(chart, first), HistoryChart::SeriesColor(kSuccess));
    EXPECT_EQ(DrawnAt(chart, second), HistoryChart::SeriesColor(kFailure));
    EXPECT_EQ(DrawnAt(chart, last), HistoryChart::SeriesColor(kQueued));
}

// A new drawing replaces the old one; no attempts, one attempt or attempts all in the same
// millisecond still give the time axis a width, so nothing is divided by zero.
TEST(HistoryChartTest, RedrawsAndKeepsDegenerateRunsOnTheChart) {
    HistoryChart chart;
    chart.resize(480, 300);
    const int64_t t0 = 1'790'000'000'000;
    chart.Show("a", {Attempt(1, t0, "success"), Attempt(2, t0, "failure")});
    const QPointF top = chart.CountPoint(t0, 2);
    EXPECT_EQ(DrawnAt(chart, top), HistoryChart::SeriesColor(kFailure));

    chart.Show("b", {Attempt(5, t0, "failure")});
    EXPECT_EQ(chart.PointCount(QString::fromUtf8("成功")), 0);
    EXPECT_EQ(chart.PointCount(QString::fromUtf8("失败")), 1);
    EXPECT_EQ(chart.CountPoint(t0, 1), top) << "one attempt reaches the top of its axis";

    chart.Show("", {});
    EXPECT_EQ(chart.PointCount(QString::fromUtf8("失败")), 0);
    EXPECT_FALSE(chart.grab().isNull());
    chart.resize(20, 20); // too small for a plot: only the background
    EXPECT_FALSE(chart.grab().isNull());
}
