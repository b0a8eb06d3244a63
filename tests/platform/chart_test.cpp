// The trend chart on Qt Charts: the fixed X window, Y axes that follow their
// group's samples, slots that move down when the first is dropped, a redraw
// that waits while suspended, the plot-area hit test, the nearest sample to
// a pixel, and mouse moves reported in twips.
#include <gtest/gtest.h>

#include "chart/trend_chart.h"
#include "ui/control.h"

#include <QApplication>
#include <QChart>
#include <QLineSeries>
#include <QMouseEvent>
#include <QSet>
#include <QValueAxis>
#include <cmath>
#include <limits>
#include <vector>

namespace {

class TrendChartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    chart.resize(600, 300);
    chart.setSeries(1, {{QStringLiteral("SP"), Qt::red}, {QStringLiteral("PV"), Qt::green}});
    chart.setSeries(2, {{QStringLiteral("Output"), Qt::cyan}});
    chart.setXWindow(1, 240);
    chart.show();
    QCoreApplication::processEvents();
  }
  // Adds a sample in the next slot of both groups.
  void add(double x, double sp, double pv, double out) {
    chart.setSample(1, chart.count(1) + 1, x, {sp, pv});
    chart.setSample(2, chart.count(2) + 1, x, {out});
  }
  chart::TrendChart chart;
};

TEST_F(TrendChartTest, AnEmptyChartShowsTheDefaultRangesAndAFixedWindow) {
  chart.setYDefault(1, 0, 100);
  chart.setYDefault(2, 0, 100);
  EXPECT_EQ(chart.xMin(), 1);
  EXPECT_EQ(chart.xMax(), 240);
  for (int g : {1, 2}) {
    EXPECT_EQ(chart.yMin(g), 0) << g;
    EXPECT_EQ(chart.yMax(g), 100) << g;
    EXPECT_EQ(chart.count(g), 0) << g;
  }
}

TEST_F(TrendChartTest, EachYAxisFollowsItsOwnGroupAndTheXWindowStays) {
  struct Case {
    double sp, pv, out;
  };
  for (const Case& c : {Case{1000, 1010, 0.5}, Case{-20, -25, 3.5}, Case{5, 5, 5}}) {
    chart.clearSamples();
    add(1, c.sp, c.pv, c.out);
    add(2, c.sp + 1, c.pv - 1, c.out * 2);
    const double lo1 = std::min({c.sp, c.pv - 1});
    const double hi1 = std::max({c.sp + 1, c.pv});
    EXPECT_LE(chart.yMin(1), lo1) << c.sp;
    EXPECT_GE(chart.yMax(1), hi1) << c.sp;
    EXPECT_LT(chart.yMax(1) - chart.yMin(1), (hi1 - lo1) * 3 + 10) << "the axis hugs its data: " << c.sp;
    const double lo2 = std::min(c.out, c.out * 2);
    const double hi2 = std::max(c.out, c.out * 2);
    EXPECT_LE(chart.yMin(2), lo2) << c.out;
    EXPECT_GE(chart.yMax(2), hi2) << c.out;
    EXPECT_LT(chart.yMax(2) - chart.yMin(2), (hi2 - lo2) * 3 + 10) << c.out;
    EXPECT_EQ(chart.xMin(), 1);
    EXPECT_EQ(chart.xMax(), 240);
  }
}

TEST_F(TrendChartTest, DroppingTheFirstSlotMovesTheOthersDown) {
  for (int i = 1; i <= 4; ++i) add(i, i * 10, i * 10 + 1, i);
  chart.dropFirst(1);
  chart.dropFirst(2);
  ASSERT_EQ(chart.count(1), 3);
  EXPECT_EQ(chart.value(1, 1, 1), 20);
  EXPECT_EQ(chart.value(1, 2, 3), 41);
  EXPECT_EQ(chart.value(2, 1, 3), 4);
  EXPECT_EQ(chart.xOf(1, 1), 2);
  EXPECT_THROW(chart.value(1, 1, 4), std::out_of_range);
  EXPECT_THROW(chart.setSample(1, 9, 9, {1, 2}), std::out_of_range) << "a slot beyond the next one";
}

// A sample that is not a number breaks its series' line: the points on each
// side are drawn as lines of their own, under the series' one legend entry.
TEST_F(TrendChartTest, ANaNSampleIsAGapInItsSeries) {
  const double gap = std::numeric_limits<double>::quiet_NaN();
  const struct {
    std::vector<double> sp;
    std::vector<int> lines;  // points of each line of SP drawn
  } cases[] = {
      {{1, 2, gap, 4, 5}, {2, 2}},
      {{gap, 2, 3}, {2}},
      {{1, gap, gap, 4, gap, 6}, {1, 1, 1}},
      {{1, 2, 3}, {3}},
  };
  for (const auto& c : cases) {
    chart.clearSamples();
    for (double v : c.sp) add(chart.count(1) + 1, v, 50, 1);
    std::vector<int> lines;
    int markers = 0;
    for (QAbstractSeries* a : chart.chart()->series()) {
      auto* line = static_cast<QLineSeries*>(a);
      if (line->pen().color() == QColor(Qt::red) && line->count() > 0) lines.push_back(static_cast<int>(line->count()));
      markers += a->name().isEmpty() ? 0 : 1;
    }
    EXPECT_EQ(lines, c.lines) << c.sp.size();
    EXPECT_EQ(markers, 3) << "one named line per series";
    EXPECT_TRUE(std::isnan(chart.value(1, 1, 1)) == std::isnan(c.sp[0]));
  }
}

TEST_F(TrendChartTest, ASuspendedChartRedrawsOnceWhenResumed) {
  const int before = chart.redraws();
  {
    chart::RedrawSuspended quiet(chart);
    for (int i = 1; i <= 5; ++i) add(i, i, i, i);
    chart.setXWindow(2, 241);
    chart.setHeader(QStringLiteral("T - Primary Loop"));
    EXPECT_EQ(chart.redraws(), before);
    EXPECT_TRUE(chart.redrawSuspended());
  }
  EXPECT_FALSE(chart.redrawSuspended());
  EXPECT_EQ(chart.redraws(), before + 1);
  EXPECT_EQ(chart.xMin(), 2);
  EXPECT_EQ(chart.header(), QStringLiteral("T - Primary Loop"));
}

TEST_F(TrendChartTest, ThePlotAreaAndTheNearestSampleAreFoundByPixel) {
  EXPECT_EQ(chart.nearestSlot(1, QPoint(300, 150)), 0) << "no sample yet";
  for (int i = 1; i <= 20; ++i) add(i * 10, i, 2 * i, 3 * i);
  QCoreApplication::processEvents();
  for (int slot : {1, 7, 20}) {
    const QPoint at = chart.pixelOf(1, slot);
    EXPECT_TRUE(chart.onPlotArea(at)) << slot;
    EXPECT_EQ(chart.nearestSlot(1, at), slot) << slot;
    // A little to the side is still nearest to the same sample.
    EXPECT_EQ(chart.nearestSlot(1, at + QPoint(3, 40)), slot) << slot;
  }
  EXPECT_FALSE(chart.onPlotArea(QPoint(1, 1)));
  EXPECT_FALSE(chart.onPlotArea(QPoint(chart.width() - 1, chart.height() - 1)));
}

TEST_F(TrendChartTest, MouseMovesAreReportedInTwips) {
  int x = -1;
  int y = -1;
  int buttons = -1;
  chart.MouseMove = [&](int b, int, int xt, int yt) {
    buttons = b;
    x = xt;
    y = yt;
  };
  QMouseEvent move(QEvent::MouseMove, QPointF(40, 25), QPointF(40, 25), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(chart.viewport(), &move);
  EXPECT_EQ(x, ui::pixelsToTwips(40));
  EXPECT_EQ(y, ui::pixelsToTwips(25));
  EXPECT_EQ(ui::twipsToPixels(x), 40);
  EXPECT_EQ(buttons, ui::kLeftButton);
}

// A time axis: dates (days after 30 December 1899) in, the axis spanning
// the samples, the nearest sample found by pixel as on a value axis.
TEST(TrendChartTime, ATimeAxisSpansItsSamplesAndFindsThemByPixel) {
  struct Case {
    const char* name;
    QDateTime at;
    double date;
  };
  const std::vector<Case> cases = {
      {"the zero", QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0},
      {"day one, noon", QDateTime(QDate(1899, 12, 31), QTime(12, 0)), 1.5},
      {"a history stamp", QDateTime(QDate(2026, 1, 2), QTime(5, 0)), 46024 + 5.0 / 24},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(chart::TrendChart::toDate(c.at), c.date, 1e-9) << c.name;
    EXPECT_EQ(chart::TrendChart::fromDate(c.date), c.at) << c.name;
  }
  chart::TrendChart chart;
  chart.resize(600, 300);
  chart.setSeries(1, {{QStringLiteral("Flow"), Qt::blue}});
  chart.setTimeAxis(QStringLiteral("MM/dd/yy HH:mm:ss"));
  EXPECT_TRUE(chart.timeAxis());
  QVector<double> x;
  QVector<double> v;
  const double first = chart::TrendChart::toDate(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
  for (int i = 0; i < 24; ++i) {
    x << first + i / 24.0;
    v << i * 1.5;
  }
  chart.setSamples(1, x, {v});
  chart.show();
  QCoreApplication::processEvents();
  ASSERT_EQ(chart.count(1), 24);
  EXPECT_EQ(chart.value(1, 1, 24), 34.5);
  for (int slot : {1, 12, 24}) {
    const QPoint at = chart.pixelOf(1, slot);
    EXPECT_TRUE(chart.onPlotArea(at)) << slot;
    EXPECT_EQ(chart.nearestSlot(1, at), slot) << slot;
  }
  EXPECT_TRUE(chart.plotAreaPixels().contains(chart.pixelOf(1, 12)));
  EXPECT_EQ(chart.seriesColour(1, 1), QColor(Qt::blue));
}

// A held Y range stays while samples change, keeps its top above its bottom,
// and gives way to the samples' range when released or when there are none.
TEST(TrendChartTime, AHeldYRangeStaysWhileTheChartHasSamples) {
  chart::TrendChart chart;
  chart.setSeries(1, {{QStringLiteral("A"), Qt::red}});
  chart.setYDefault(1, 0, 100);
  chart.holdYRange(1, 0, 10);
  EXPECT_EQ(chart.yMax(1), 100) << "no samples: the default range";
  chart.setSamples(1, {1, 2, 3}, {{0, 500, 1000}});
  EXPECT_EQ(chart.yMin(1), 0);
  EXPECT_EQ(chart.yMax(1), 10);
  chart.holdYRange(1, 0, 0);
  EXPECT_GT(chart.yMax(1), chart.yMin(1)) << "a top at the bottom is raised";
  chart.holdYRange(1, 5, -3);
  EXPECT_GT(chart.yMax(1), 5);
  chart.releaseYRange(1);
  EXPECT_GE(chart.yMax(1), 1000);
  // Fewer values than slots are 0.
  chart.setSamples(1, {1, 2, 3}, {{7}});
  EXPECT_EQ(chart.value(1, 1, 3), 0);
}

}  // namespace

namespace {

// The labels a Y axis draws, laid out by its own format as Qt Charts does.
QStringList yLabels(chart::TrendChart& chart, Qt::Alignment side) {
  QStringList labels;
  for (QAbstractAxis* a : chart.chart()->axes(Qt::Vertical)) {
    auto* axis = qobject_cast<QValueAxis*>(a);
    if (!axis || axis->alignment() != side) continue;
    const int ticks = axis->tickCount();
    for (int t = 0; t < ticks; ++t) {
      const double f = static_cast<double>(t) / (ticks - 1);
      const double v = axis->min() * (1 - f) + axis->max() * f;
      const QByteArray format = axis->labelFormat().toLatin1();
      labels << (format.isEmpty() ? QString::number(v, 'f', 2) : QString::asprintf(format.constData(), v));
    }
  }
  return labels;
}

}  // namespace

// Any finite values give an axis that holds them, with labels in the short
// exponent form that still tells them apart; values that are no number are
// left out of the axis.
TEST_F(TrendChartTest, ExtremeValuesGiveAFiniteAxisWithShortLabels) {
  struct Case {
    const char* what;
    double a, b;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"the whole double range", -1e308, 1e308},
      {"the largest single and zero", 0, 3.4e38},
      {"both at the largest double", 1.7e308, 1.7e308},
      {"tiny values", 1e-30, 2e-30},
      {"close large values", 1.0001e20, 1.0002e20},
      {"an infinity beside a value", inf, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    chart.clearSamples();
    add(1, c.a, c.b, 1);
    add(2, c.b, c.a, 2);
    const double lo = std::isfinite(c.a) ? std::min(c.a, c.b) : c.b;
    const double hi = std::isfinite(c.a) ? std::max(c.a, c.b) : c.b;
    EXPECT_TRUE(std::isfinite(chart.yMin(1)) && std::isfinite(chart.yMax(1)));
    EXPECT_LE(chart.yMin(1), lo);
    EXPECT_GE(chart.yMax(1), hi);
    EXPECT_LT(chart.yMin(1), chart.yMax(1));
    const QStringList labels = yLabels(chart, Qt::AlignLeft);
    ASSERT_FALSE(labels.isEmpty());
    for (const QString& l : labels) EXPECT_LE(l.size(), 12) << l.toStdString();
    EXPECT_EQ(QSet<QString>(labels.begin(), labels.end()).size(), labels.size()) << labels.join(' ').toStdString();
    // Where the values pass 1E+300 the axis counts in a power of ten and says which.
    QString title;
    for (QAbstractAxis* a : chart.chart()->axes(Qt::Vertical))
      if (a->alignment() == Qt::AlignLeft) title = a->titleText();
    EXPECT_EQ(title.isEmpty(), std::max(std::fabs(lo), std::fabs(hi)) <= 1e300) << title.toStdString();
  }
}
