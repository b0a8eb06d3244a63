// The history chart's drawing: 10,000 points (2,500 entries of four series) handed to the
// chart in one step each (time axis, redraw held while filled) and painted
// offscreen at a window's size. Goal: filled and drawn in under 100 ms.
#include "chart/trend_chart.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QPixmap>
#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // 10,000 points in all, shared by the series (four unless the first argument says 1 to 4).
  const int kSeries = argc > 1 ? std::max(1, std::min(4, std::atoi(argv[1]))) : 4;
  const int kPoints = 10000 / kSeries;
  constexpr int kRuns = 5;
  const double first = chart::TrendChart::toDate(QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
  QVector<double> x(kPoints);
  QVector<QVector<double>> y(kSeries, QVector<double>(kPoints));
  for (int p = 0; p < kPoints; ++p) {
    x[p] = first + p / 24.0;
    for (int s = 0; s < kSeries; ++s) y[s][p] = 100 * (s + 1) + 20 * std::sin(p / (30.0 + 7 * s));
  }
  double best = 1e9;
  double worst = 0;
  for (int run = 0; run < kRuns; ++run) {
    chart::TrendChart chart;
    chart.resize(900, 480);
    QElapsedTimer timer;
    timer.start();
    {
      chart::RedrawSuspended quiet(chart);
      chart.setTimeAxis(QStringLiteral("MM/dd/yy HH:mm:ss"));
      chart.setSeries(1, {{QStringLiteral("A"), Qt::blue}, {QStringLiteral("B"), Qt::red},
                          {QStringLiteral("C"), Qt::darkGreen}, {QStringLiteral("D"), Qt::darkYellow}});
      chart.setSamples(1, x, y);
    }
    const QPixmap drawn = chart.grab();
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (drawn.isNull()) {
      std::printf("the chart drew nothing\n");
      return 1;
    }
    best = std::min(best, ms);
    worst = std::max(worst, ms);
  }
  std::printf("history chart, %d entries of %d series (10,000 points) filled and drawn offscreen: best %.1f ms, worst %.1f ms "
              "(goal: under 100 ms) %s\n",
              kPoints, kSeries, best, worst, worst < 100 ? "met" : "MISSED");
  return 0;
}
