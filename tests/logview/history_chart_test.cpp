// The history chart as Plot opens it from a history viewer: the caption, the
// header lines, series labels from titles of every line-break kind, the
// oldest entry first, texts plotted as 0, rows without a time, four series
// of seven columns, the Y zoom, the read-out under the pointer, a tiny
// window and several charts at once. The viewers' grids are filled as a
// read fills them: newest entry in row 1, the time text in column 2.
#include "common/page_sheet.h"
#include "common/layout_check.h"
#include "common/program_window_fixture.h"
#include "common/settle.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>
#include <cmath>

#include "chart/trend_chart.h"
#include "logview/frm_history_chart.h"
#include "logview/frm_history_display_520.h"
#include "ui/controls.h"
#include "ui/form_registry.h"
#include "ui/grid.h"
#include "ui/main_area.h"

namespace shelltest {
namespace {

using testwait::settle;

const QDateTime kNewest(QDate(2026, 1, 2), QTime(5, 0));

class HistoryChart : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    makeComposedWindow();
    // The charts open in the main window's area, laid out as a person sees them.
    window->resize(1400, 900);
    window->show();
    settle();
  }
  void TearDown() override {
    for (frmHistoryChart* f : charts()) f->Unload();
    if (viewer) viewer->Unload();
    flushDeletes();
    ShellFixture::TearDown();
  }

  // A viewer whose grid holds `rows` hourly entries, newest first, and the
  // value columns titled `titles`; cell (r, c) of the values is `cell(r, c)`.
  frmHistoryDisplay_520& viewerOf(int rows, const QStringList& titles,
                                  const std::function<QString(int row, int col)>& cell = {}) {
    viewer = new frmHistoryDisplay_520();
    viewer->setCaption(QStringLiteral("Periodic History"));
    viewer->label(0).setCaption(QStringLiteral("Periodic History A1G2 - North Meter"));
    viewer->label(1).setCaption(QStringLiteral("Uploaded 01/02/2026 05:37:00"));
    ui::Grid& g = viewer->grid();
    g.setRows(rows + 1);
    g.setCols(3 + static_cast<int>(titles.size()));
    g.setTextMatrix(0, 2, QStringLiteral("Date/Time"));
    for (int c = 0; c < titles.size(); ++c) g.setTextMatrix(0, 3 + c, titles[c]);
    for (int r = 1; r <= rows; ++r) {
      const QDateTime at = kNewest.addSecs(-3600LL * (r - 1));
      g.setTextMatrix(r, 0, QString::number(r));
      g.setTextMatrix(r, 1, QString::number(at.toSecsSinceEpoch()));
      g.setTextMatrix(r, 2, at.toString(QStringLiteral("MM/dd/yyyy HH:mm:ss")));
      for (int c = 0; c < titles.size(); ++c)
        g.setTextMatrix(r, 3 + c, cell ? cell(r, c) : QString::number(100.0 * (c + 1) + rows - r, 'f', 4));
    }
    return *viewer;
  }

  // Plot of the viewer, as its button asks the registry; the chart it opened.
  frmHistoryChart* plot() {
    const int before = charts().size();
    viewer->cmdButton_Click(frmHistoryDisplay_520::kPlot);
    settle();
    const QList<frmHistoryChart*> now = charts();
    return now.size() > before ? now.last() : nullptr;
  }
  static QList<frmHistoryChart*> charts() {
    QList<frmHistoryChart*> out;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      QList<QWidget*> all = top->findChildren<QWidget*>();
      all.prepend(top);
      for (QWidget* w : all)
        if (auto* c = dynamic_cast<frmHistoryChart*>(w); c && c->isLoaded() && !out.contains(c)) out << c;
    }
    return out;
  }
  // Sizes the chart's window as a person drags it (its frame in the main window's area).
  static void sizeTo(frmHistoryChart& f, int width, int height) {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(f.parentWidget()))
      frame->resize(width, height);
    else
      f.resize(width, height);
    settle();
  }
  static void moveTo(frmHistoryChart& f, QPoint at) {
    chart::TrendChart& chart = f.Chart();
    QMouseEvent move(QEvent::MouseMove, QPointF(at), chart.viewport()->mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(chart.viewport(), &move);
  }

  QPointer<frmHistoryDisplay_520> viewer;
};

TEST(HistoryChartLabels, ColumnTitlesBecomeSeriesLabels) {
  struct Case {
    const char* name;
    QString title, label;
  };
  const std::vector<Case> cases = {
      {"line feeds", QStringLiteral("FLOW\nMeter 1\nAVG"), QStringLiteral("FLOW, Meter 1, AVG")},
      {"carriage returns alone", QStringLiteral("FLOW\rMeter 1\rAVG"), QStringLiteral("FLOW, Meter 1, AVG")},
      {"CR LF: only the line feeds", QStringLiteral("FLOW\r\nAVG"), QStringLiteral("FLOW\r, AVG")},
      {"one line", QStringLiteral("FLOW"), QStringLiteral("FLOW")},
  };
  for (const Case& c : cases) EXPECT_EQ(frmHistoryChart::seriesLabel(c.title), c.label) << c.name;
}

TEST_F(HistoryChart, PlotDrawsTheGridOldestFirstUnderTheViewersHeader) {
  frmHistoryDisplay_520& v = viewerOf(
      5, {QStringLiteral("FLOW\nMeter 1\nAVG"), QStringLiteral("TEMP\rRun\rCUR VAL"), QStringLiteral("FST\nSECOND")},
      [](int r, int c) {
        if (c == 2) return r == 3 ? QStringLiteral("01/02/2026 03:00:00") : QString();  // texts plot as 0
        return QString::number(10 * (c + 1) + r);
      });
  frmHistoryChart* f = plot();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), QStringLiteral("Plot Periodic History"));
  chart::TrendChart& c = f->Chart();
  EXPECT_EQ(c.header(), v.label(0).Caption() + QStringLiteral("\r\n") + v.label(1).Caption());
  EXPECT_TRUE(c.timeAxis());
  ASSERT_EQ(c.seriesCount(1), 3);
  ASSERT_EQ(c.count(1), 5);
  // Point 1 is the last grid row (the oldest entry), point 5 row 1.
  for (int p = 1; p <= 5; ++p) {
    const int r = 5 - p + 1;
    EXPECT_EQ(chart::TrendChart::fromDate(c.xOf(1, p)), kNewest.addSecs(-3600LL * (r - 1))) << p;
    EXPECT_EQ(c.value(1, 1, p), 10 + r) << p;
    EXPECT_EQ(c.value(1, 2, p), 20 + r) << p;
    EXPECT_EQ(c.value(1, 3, p), 0) << p;
  }
  EXPECT_EQ(f->mYAxisMax, c.yMax(1));
  EXPECT_GE(f->mYAxisMax, 25);
  for (int i = 0; i <= frmHistoryChart::kMaxSeries; ++i) EXPECT_FALSE(f->Label(i).Visible()) << i;
}

// Values at the ends of the double's range plot on an axis that holds them;
// values that are no number are left out of their line, never drawn as 0,
// and the header says how many.
TEST_F(HistoryChart, ExtremeValuesPlotAndValuesThatAreNoNumberAreSaid) {
  viewerOf(4, {QStringLiteral("FLOW"), QStringLiteral("TEMP")}, [](int r, int c) {
    if (c == 0) return r == 1 ? QStringLiteral("1E+308") : r == 2 ? QStringLiteral("-1E+308") : QStringLiteral("5.0000");
    return r == 3 ? QStringLiteral("Infinity") : r == 4 ? QStringLiteral("NaN") : QStringLiteral("7.0000");
  });
  frmHistoryChart* f = plot();
  ASSERT_TRUE(f);
  chart::TrendChart& c = f->Chart();
  EXPECT_TRUE(std::isfinite(c.yMin(1)) && std::isfinite(c.yMax(1)));
  EXPECT_LE(c.yMin(1), -1e308);
  EXPECT_GE(c.yMax(1), 1e308);
  // Point 1 is grid row 4 (the oldest), point 2 row 3.
  EXPECT_TRUE(std::isnan(c.value(1, 2, 1)));
  EXPECT_TRUE(std::isnan(c.value(1, 2, 2)));
  EXPECT_EQ(c.value(1, 2, 3), 7);
  EXPECT_TRUE(c.header().endsWith(QStringLiteral("2 value(s) that are not numbers (NaN or Infinity) are not drawn.")))
      << c.header().toStdString();
}

// Seven value columns give four series and four read-out labels; a row
// without a time text (FST history has none) sits at its point number in days.
TEST_F(HistoryChart, SevenColumnsGiveFourSeriesAndRowsWithoutATimeUseTheirNumber) {
  QStringList titles;
  for (int i = 1; i <= 7; ++i) titles << QStringLiteral("P%1").arg(i);
  frmHistoryDisplay_520& v = viewerOf(4, titles);
  v.grid().setTextMatrix(2, 2, QString());
  frmHistoryChart* f = plot();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Chart().seriesCount(1), 4);
  EXPECT_EQ(f->arrayCount(QStringLiteral("Label")), 5);
  // Row 2 is point 3.
  EXPECT_EQ(f->Chart().xOf(1, 3), 3);
  EXPECT_EQ(chart::TrendChart::fromDate(f->Chart().xOf(1, 3)), QDateTime(QDate(1900, 1, 2), QTime(0, 0)));
}

TEST_F(HistoryChart, TheScrollBarLowersTheTopOfTheYAxis) {
  viewerOf(10, {QStringLiteral("A"), QStringLiteral("B")}, [](int r, int c) { return QString::number(r * (c + 1)); });
  frmHistoryChart* f = plot();
  ASSERT_TRUE(f);
  const double full = f->mYAxisMax;
  const double bottom = f->Chart().yMin(1);
  ASSERT_GT(full, 0);
  struct Case {
    int value;
    double max;
  };
  for (const Case& c : std::vector<Case>{{50, full / 2}, {90, full / 10}, {0, full}}) {
    f->VScroll().setValue(c.value);
    EXPECT_NEAR(f->Chart().yMax(1), c.max, 1e-9) << c.value;
    EXPECT_EQ(f->Chart().yMin(1), bottom) << c.value;
  }
  EXPECT_EQ(frmHistoryChart::scaledMaximum(full, 100), 0);
  // At the bottom the computed top is 0: the axis keeps a top above its bottom and the window stays usable.
  f->VScroll().setValue(100);
  EXPECT_GT(f->Chart().yMax(1), f->Chart().yMin(1));
  EXPECT_EQ(f->VScroll().minimum(), 0);
  EXPECT_EQ(f->VScroll().maximum(), 100);
  EXPECT_EQ(f->VScroll().pageStep(), 10);
}

// The plot as it stands on screen after a person drags the Y scroll bar's
// handle to the bottom and back part of the way is the plot drawn afresh at
// that scroll, and the plot a new chart of the same rows draws there: no
// line drawn at an earlier scale is left on it. Anti-aliased edges painted
// in parts may round a shade apart; a line left behind differs by far more.
TEST_F(HistoryChart, DraggingTheScrollBarRepaintsThePlotWhole) {
  struct Case {
    const char* name;
    std::function<QString(int row, int col)> cell;
  };
  const Case cases[] = {
      {"a steep curve", [](int r, int c) { return QString::number(50.0 * (c + 1) * (48 - r) * (48 - r), 'f', 4); }},
      {"gaps of values that are no number",
       [](int r, int c) {
         return r % 5 == 0 ? QStringLiteral("NaN") : QString::number(10.0 * (c + 1) * (48 - r) + 30 * std::sin(r), 'f', 4);
       }},
      {"values near the double's limits",
       [](int r, int c) { return QString::number((r % 2 ? 1 : -1) * 1e308 / (r + c), 'g', 17); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    viewerOf(48, {QStringLiteral("A"), QStringLiteral("B")}, c.cell);
    frmHistoryChart* f = plot();
    ASSERT_TRUE(f);
    sizeTo(*f, 900, 560);
    chart::TrendChart& chart = f->Chart();
    QScrollBar& bar = f->VScroll();
    const double full = chart.yMax(1);
    // The handle where the style draws it, dragged as the mouse drags it.
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    option.subControls = QStyle::SC_All;
    const QRect handle = bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
    ASSERT_FALSE(handle.isEmpty());
    const auto mouse = [&bar](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
      QMouseEvent e(type, QPointF(at), bar.mapToGlobal(QPointF(at)), Qt::LeftButton, held, Qt::NoModifier);
      QApplication::sendEvent(&bar, &e);
    };
    QPoint at = handle.center();
    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    // Each step is painted before the next, as the screen shows them.
    const int room = bar.height() - handle.height();
    for (int dy : {room / 8, room / 4, room / 2, room, -room / 2, -room / 4, room / 8}) {
      at.ry() += dy;
      mouse(QEvent::MouseMove, at, Qt::LeftButton);
      settle();
    }
    mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    settle();
    ASSERT_GT(bar.value(), 0);
    ASSERT_LT(chart.yMax(1), full);
    frmHistoryChart* again = plot();
    ASSERT_TRUE(again);
    sizeTo(*again, 900, 560);
    again->VScroll().setValue(bar.value());
    settle();
    // On screen (the window's own surface), drawn afresh, and drawn by the new chart.
    const QRect where(chart.mapTo(chart.window(), QPoint(0, 0)), chart.size());
    const QImage shown = chart.screen()
                             ->grabWindow(chart.window()->winId(), where.x(), where.y(), where.width(), where.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    const QImage fresh = chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage other = again->Chart().grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), fresh.size());
    ASSERT_EQ(other.size(), fresh.size());
    // The scroll bar is the style's own drawing (its pressed shade), not the plot's.
    const QRect barArea = bar.geometry();
    const auto apart = [](QRgb a, QRgb b) {
      return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))}) > 24;
    };
    int stale = 0, unlike = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < fresh.height(); ++y)
      for (int x = 0; x < fresh.width(); ++x) {
        if (barArea.contains(x, y)) continue;
        if (apart(shown.pixel(x, y), fresh.pixel(x, y)) && stale++ == 0) first = QPoint(x, y);
        if (apart(other.pixel(x, y), fresh.pixel(x, y))) ++unlike;
      }
    EXPECT_EQ(stale, 0) << "the first at " << first.x() << "," << first.y();
    EXPECT_EQ(unlike, 0);
    again->Unload();
    f->Unload();
    viewer->Unload();
    flushDeletes();
  }
}

TEST_F(HistoryChart, TheReadOutFollowsThePointerInTheSeriesColours) {
  viewerOf(24, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
  frmHistoryChart* f = plot();
  ASSERT_TRUE(f);
  sizeTo(*f, 900, 560);
  chart::TrendChart& c = f->Chart();
  for (int p : {1, 12, 24}) {
    moveTo(*f, c.pixelOf(1, p));
    ASSERT_TRUE(f->Label(0).Visible()) << p;
    EXPECT_EQ(f->Label(0).Caption(),
              kNewest.addSecs(-3600LL * (24 - p)).toString(QStringLiteral("MM/dd/yyyy HH:mm:ss"))) << p;
    for (int i = 1; i <= 4; ++i) {
      EXPECT_TRUE(f->Label(i).Visible()) << p << " " << i;
      EXPECT_EQ(f->Label(i).Caption(), QString::number(c.value(1, i, p), 'f', 4)) << p << " " << i;
      EXPECT_EQ(f->Label(i).label()->palette().color(QPalette::Window), c.seriesColour(1, i)) << i;
    }
  }
  moveTo(*f, QPoint(1, 1));
  for (int i = 0; i <= 4; ++i) EXPECT_FALSE(f->Label(i).Visible()) << i;
}

TEST_F(HistoryChart, ATinyWindowKeepsTheScrollBarAndEachPlotOpensItsOwnChart) {
  viewerOf(6, {QStringLiteral("A")});
  frmHistoryChart* f = plot();
  ASSERT_TRUE(f);
  sizeTo(*f, 700, 450);
  const int height = f->VScroll().height();
  ASSERT_GT(height, 0);
  sizeTo(*f, 40, 30);
  EXPECT_GT(f->VScroll().height(), 0);
  EXPECT_TRUE(f->cmdButton().Visible());
  frmHistoryChart* second = plot();
  ASSERT_TRUE(second);
  EXPECT_NE(second, f);
  EXPECT_EQ(charts().size(), 2);
  f->cmdButton().Click();
  flushDeletes();
  EXPECT_EQ(charts().size(), 1);
}

// Closing a chart brings back the history window it was plotted from, not
// whichever child window of the main window came first.
TEST_F(HistoryChart, ClosingTheChartBringsBackTheWindowItWasPlottedFrom) {
  // Another child window opened before the viewer.
  auto* earlier = new QWidget();
  earlier->setWindowTitle(QStringLiteral("Earlier"));
  ASSERT_TRUE(ui::showInMainArea(earlier, {}));
  viewerOf(6, {QStringLiteral("A")});
  ASSERT_TRUE(ui::showInMainArea(viewer, {}));
  settle();
  frmHistoryChart* f = plot();
  ASSERT_TRUE(f);
  QMdiArea* area = window->mdiArea();
  ASSERT_EQ(area->activeSubWindow(), f->parentWidget());
  f->cmdButton().Click();
  flushDeletes();
  settle();
  ASSERT_TRUE(area->activeSubWindow());
  EXPECT_EQ(area->activeSubWindow()->widget(), viewer.data());
  delete earlier;
}

// A periodic grid of four series with the read-out shown, beside the test program.
TEST_F(HistoryChart, RenderOfAPeriodicChartWithTheReadOut) {
  viewerOf(48, {QStringLiteral("FLOW\nMeter 1\nAVG"), QStringLiteral("PRESS\nMeter 1\nAVG"),
                QStringLiteral("TEMP\nMeter 1\nAVG"), QStringLiteral("ENERGY\nMeter 1\nACCUM")},
           [](int r, int c) { return QString::number(50 + 20 * c + 10 * std::sin(r / (3.0 + c)), 'f', 4); });
  frmHistoryChart* f = plot();
  ASSERT_TRUE(f);
  sizeTo(*f, 900, 560);
  moveTo(*f, f->Chart().pixelOf(1, 30));
  settle();
  EXPECT_TRUE(f->Label(4).Visible());
  // The scroll bar stands beside the plot area, as high as it.
  EXPECT_EQ(f->VScroll().geometry().top(), f->Chart().plotAreaPixels().top());
  EXPECT_EQ(f->VScroll().geometry().height(), f->Chart().plotAreaPixels().height());
  EXPECT_LT(f->VScroll().geometry().right(), f->Chart().plotAreaPixels().left());
  testui::savePagesSideBySide({testui::checkedGrab(*f)}, QStringLiteral("history_chart.png"));
}

}  // namespace
}  // namespace shelltest
