// chart::TrendChart on Qt Charts: samples kept by slot, drawn into line
// series when the redraw is not suspended; the Y axes take the range of
// their group's samples, the X axis keeps the window it was given.
#include "chart/trend_chart.h"

#include "ui/control.h"
#include "runtime/line_break.h"

#include <QChart>
#include <QDateTimeAxis>
#include <QGraphicsLayout>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPen>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>

namespace chart {

namespace {

// A margin of this share of the data's span above and below keeps the lines off the axes' ends.
constexpr double kYMargin = 0.05;
// Beyond this magnitude a group's values are drawn in units of a power of ten.
constexpr double kScaledFrom = 1e300;

// The label format of a Y axis from lo to hi with `ticks` labels: the axis's
// own below a million and above a thousandth; else the exponent form with as
// few significant digits as tell the labels apart ("3.4E+38").
QString labelFormatFor(double lo, double hi, int ticks) {
  const double big = std::max(std::fabs(lo), std::fabs(hi));
  if (big == 0 || (big < 1e6 && big >= 1e-3)) return {};
  const double step = (hi - lo) / std::max(1, ticks - 1);
  int digits = 2;
  if (step > 0 && std::isfinite(step)) digits = static_cast<int>(std::ceil(std::log10(big / step))) + 1;
  digits = std::clamp(digits, 2, 15);
  return QStringLiteral("%.%1G").arg(digits);
}

}  // namespace

TrendChart::TrendChart(QWidget* parent) : QChartView(parent) {
  auto* c = new QChart;
  c->legend()->setAlignment(Qt::AlignTop);
  c->layout()->setContentsMargins(0, 0, 0, 0);
  c->setMargins(QMargins(4, 4, 4, 4));
  setChart(c);
  setRenderHint(QPainter::Antialiasing);
  setMouseTracking(true);
  x_ = new QValueAxis;
  x_->setLabelFormat(QStringLiteral("%d"));
  c->addAxis(x_, Qt::AlignBottom);
  for (int g = 0; g < kGroups; ++g) {
    groups_[g].y = new QValueAxis;
    c->addAxis(groups_[g].y, g == 0 ? Qt::AlignLeft : Qt::AlignRight);
  }
  redraw();
}

TrendChart::~TrendChart() = default;

TrendChart::Group& TrendChart::group(int g) {
  if (g < 1 || g > kGroups) throw std::out_of_range("chart group");
  return groups_[g - 1];
}
const TrendChart::Group& TrendChart::group(int g) const {
  if (g < 1 || g > kGroups) throw std::out_of_range("chart group");
  return groups_[g - 1];
}

void TrendChart::setSeries(int g, const QVector<QPair<QString, QColor>>& series) {
  Group& gr = group(g);
  for (QLineSeries* s : gr.series) {
    chart()->removeSeries(s);
    delete s;
  }
  for (const QVector<QLineSeries*>& pieces : gr.pieces)
    for (QLineSeries* s : pieces) {
      chart()->removeSeries(s);
      delete s;
    }
  gr.pieces.clear();
  gr.series.clear();
  gr.x.clear();
  gr.values.clear();
  for (const auto& [name, colour] : series) {
    auto* s = new QLineSeries;
    s->setName(name);
    QPen pen(colour);
    pen.setWidth(2);
    s->setPen(pen);
    chart()->addSeries(s);
    s->attachAxis(xAxis());
    s->attachAxis(gr.y);
    gr.series.push_back(s);
    gr.pieces.push_back({});
    gr.values.push_back({});
  }
  redraw();
}

int TrendChart::seriesCount(int g) const { return static_cast<int>(group(g).series.size()); }

void TrendChart::setXWindow(double min, double max) {
  xMin_ = min;
  xMax_ = max;
  redraw();
}

void TrendChart::setYDefault(int g, double min, double max) {
  group(g).defaultMin = min;
  group(g).defaultMax = max;
  redraw();
}

// In the group's own values; an axis drawn in units that reaches past the
// double's range ends at its largest value.
double TrendChart::yMin(int g) const {
  return std::max(-std::numeric_limits<double>::max(), group(g).y->min() * group(g).scale);
}
double TrendChart::yMax(int g) const {
  return std::min(std::numeric_limits<double>::max(), group(g).y->max() * group(g).scale);
}

QAbstractAxis* TrendChart::xAxis() const {
  if (time_) return time_;
  return x_;
}

namespace {
const QDateTime& dateZero() {
  static const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
  return zero;
}
}  // namespace

double TrendChart::toDate(const QDateTime& value) {
  return static_cast<double>(dateZero().msecsTo(value)) / 86400000.0;
}

QDateTime TrendChart::fromDate(double date) {
  return dateZero().addMSecs(static_cast<qint64>(std::llround(date * 86400000.0)));
}

double TrendChart::drawnX(double x) const {
  return time_ ? static_cast<double>(fromDate(x).toMSecsSinceEpoch()) : x;
}

double TrendChart::valueX(double drawn) const {
  return time_ ? toDate(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(drawn)))) : drawn;
}

void TrendChart::setTimeAxis(const QString& format) {
  if (!time_) {
    time_ = new QDateTimeAxis;
    chart()->addAxis(time_, Qt::AlignBottom);
    for (Group& gr : groups_)
      for (QLineSeries* s : gr.series) {
        s->detachAxis(x_);
        s->attachAxis(time_);
      }
    for (Group& gr : groups_)
      for (const QVector<QLineSeries*>& pieces : gr.pieces)
        for (QLineSeries* s : pieces) {
          s->detachAxis(x_);
          s->attachAxis(time_);
        }
    // Hidden first: a removed axis can leave its last drawing in the view's cache.
    x_->setVisible(false);
    chart()->removeAxis(x_);
    delete x_;
    x_ = nullptr;
  }
  time_->setFormat(format);
  time_->setLabelsAngle(-45);
  redraw();
}

void TrendChart::holdYRange(int g, double min, double max) {
  Group& gr = group(g);
  if (!(max > min)) {
    // An axis whose top is not above its bottom cannot be drawn: keep a sliver of the range.
    const double span = std::fabs(min) > 0 ? std::fabs(min) * 1e-3 : 1e-3;
    max = min + span;
  }
  gr.held = true;
  gr.heldMin = min;
  gr.heldMax = max;
  redraw();
}

void TrendChart::releaseYRange(int g) {
  group(g).held = false;
  redraw();
}

QColor TrendChart::seriesColour(int g, int series) const {
  const Group& gr = group(g);
  if (series < 1 || series > gr.series.size()) throw std::out_of_range("chart series");
  return gr.series[series - 1]->pen().color();
}

void TrendChart::setHeader(const QString& text) {
  header_ = text;
  // A header of several lines (CR LF, CR or LF between them) shows them one under the other.
  QString shown = text.toHtmlEscaped();
  shown.replace(rt::kCrLf, QStringLiteral("<br>"));
  shown.replace(QLatin1Char('\r'), QStringLiteral("<br>"));
  shown.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
  chart()->setTitle(shown);
}
QString TrendChart::header() const { return header_; }

int TrendChart::count(int g) const { return static_cast<int>(group(g).x.size()); }

void TrendChart::setSample(int g, int slot, double x, const QVector<double>& values) {
  Group& gr = group(g);
  const int n = static_cast<int>(gr.x.size());
  if (slot < 1 || slot > n + 1) throw std::out_of_range("chart slot");
  if (slot == n + 1) {
    gr.x.push_back(x);
    for (auto& v : gr.values) v.push_back(0);
  } else {
    gr.x[slot - 1] = x;
  }
  for (int s = 0; s < gr.values.size(); ++s) gr.values[s][slot - 1] = s < values.size() ? values[s] : 0;
  redraw();
}

double TrendChart::value(int g, int series, int slot) const {
  const Group& gr = group(g);
  if (series < 1 || series > gr.values.size() || slot < 1 || slot > gr.x.size()) throw std::out_of_range("chart slot");
  return gr.values[series - 1][slot - 1];
}

double TrendChart::xOf(int g, int slot) const {
  const Group& gr = group(g);
  if (slot < 1 || slot > gr.x.size()) throw std::out_of_range("chart slot");
  return gr.x[slot - 1];
}

void TrendChart::setSamples(int g, const QVector<double>& x, const QVector<QVector<double>>& values) {
  Group& gr = group(g);
  gr.x = x;
  for (int s = 0; s < gr.values.size(); ++s) {
    QVector<double> v = s < values.size() ? values[s] : QVector<double>();
    v.resize(x.size());
    gr.values[s] = std::move(v);
  }
  redraw();
}

void TrendChart::dropFirst(int g) {
  Group& gr = group(g);
  if (gr.x.isEmpty()) return;
  gr.x.removeFirst();
  for (auto& v : gr.values) v.removeFirst();
  redraw();
}

void TrendChart::clearSamples() {
  for (Group& gr : groups_) {
    gr.x.clear();
    for (auto& v : gr.values) v.clear();
  }
  redraw();
}

void TrendChart::suspendRedraw() { ++suspended_; }

void TrendChart::resumeRedraw() {
  if (suspended_ > 0) --suspended_;
  redraw();
}

void TrendChart::redraw() {
  if (suspended_ > 0) return;
  ++redraws_;
  if (x_) x_->setRange(xMin_, xMax_);
  double xLo = std::numeric_limits<double>::infinity();
  double xHi = -xLo;
  for (Group& gr : groups_) {
    gr.y->setVisible(!gr.series.isEmpty() || &gr == &groups_[0]);
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    for (const QVector<double>& values : gr.values)
      for (double v : values)
        if (std::isfinite(v)) {
          lo = std::min(lo, v);
          hi = std::max(hi, v);
        }
    // Values near the double's limits are drawn in units of a power of ten
    // (the axis's title says which): the axis's span and the positions Qt
    // Charts works out from it must stay finite.
    const double big = std::isfinite(lo) ? std::max(std::fabs(lo), std::fabs(hi)) : 0;
    gr.scale = big > kScaledFrom ? std::pow(10.0, std::floor(std::log10(big))) : 1.0;
    gr.y->setTitleText(gr.scale == 1.0 ? QString()
                                       : QStringLiteral("x 1E+%1").arg(static_cast<int>(std::lround(std::log10(gr.scale)))));
    for (int s = 0; s < gr.series.size(); ++s) {
      // Each run of values between gaps is a line of its own.
      QList<QList<QPointF>> runs(1);
      for (int i = 0; i < gr.x.size(); ++i) {
        const double v = gr.values[s][i];
        if (!std::isfinite(v)) {
          if (!runs.last().isEmpty()) runs.append(QList<QPointF>());
          continue;
        }
        runs.last().append(QPointF(drawnX(gr.x[i]), v / gr.scale));
      }
      if (runs.size() > 1 && runs.last().isEmpty()) runs.removeLast();
      gr.series[s]->replace(runs[0]);
      for (int k = 1; k < runs.size(); ++k) piece(gr, s, k - 1)->replace(runs[k]);
      for (int k = static_cast<int>(runs.size()) - 1; k < gr.pieces[s].size(); ++k) gr.pieces[s][k]->clear();
    }
    if (!gr.series.isEmpty())
      for (double x : gr.x) {
        xLo = std::min(xLo, x);
        xHi = std::max(xHi, x);
      }
    if (!std::isfinite(lo) || gr.held) {
      if (!std::isfinite(lo)) gr.y->setRange(gr.defaultMin, gr.defaultMax);
      else gr.y->setRange(gr.heldMin / gr.scale, gr.heldMax / gr.scale);
      gr.y->setLabelFormat(labelFormatFor(gr.y->min(), gr.y->max(), gr.y->tickCount()));
      continue;
    }
    lo /= gr.scale;
    hi /= gr.scale;
    double span = hi - lo;
    if (span <= 0) span = std::max(1.0, std::fabs(hi));
    gr.y->setRange(lo - span * kYMargin, hi + span * kYMargin);
    gr.y->applyNiceNumbers();
    gr.y->setLabelFormat(labelFormatFor(gr.y->min(), gr.y->max(), gr.y->tickCount()));
  }
  if (time_) {
    if (!std::isfinite(xLo)) {
      xLo = toDate(QDateTime(QDate::currentDate(), QTime(0, 0)));
      xHi = xLo + 1;
    } else if (xHi <= xLo) {
      xLo -= 1.0 / 24;
      xHi += 1.0 / 24;
    }
    time_->setRange(fromDate(xLo), fromDate(xHi));
  }
}

QLineSeries* TrendChart::piece(Group& gr, int series, int k) {
  QVector<QLineSeries*>& pieces = gr.pieces[series];
  while (pieces.size() <= k) {
    auto* s = new QLineSeries;
    s->setPen(gr.series[series]->pen());
    chart()->addSeries(s);
    s->attachAxis(xAxis());
    s->attachAxis(gr.y);
    for (QLegendMarker* m : chart()->legend()->markers(s)) m->setVisible(false);
    pieces.push_back(s);
  }
  return pieces[k];
}

QRect TrendChart::plotAreaPixels() const {
  const QRectF area = chart()->mapToScene(chart()->plotArea()).boundingRect();
  return QRect(mapFromScene(area.topLeft()), mapFromScene(area.bottomRight()));
}

bool TrendChart::onPlotArea(const QPoint& pixel) const {
  const QPointF inChart = chart()->mapFromScene(mapToScene(pixel));
  // The first and last samples sit on the area's edges: those count as on it.
  return chart()->plotArea().adjusted(-1, -1, 1, 1).contains(inChart);
}

int TrendChart::nearestSlot(int g, const QPoint& pixel) const {
  const Group& gr = group(g);
  if (gr.x.isEmpty() || gr.series.isEmpty()) return 0;
  const QPointF inChart = chart()->mapFromScene(mapToScene(pixel));
  const double x = valueX(chart()->mapToValue(inChart, gr.series[0]).x());
  int best = 1;
  for (int i = 1; i < gr.x.size(); ++i)
    if (std::fabs(gr.x[i] - x) < std::fabs(gr.x[best - 1] - x)) best = i + 1;
  return best;
}

QPoint TrendChart::pixelOf(int g, int slot) const {
  const Group& gr = group(g);
  const QPointF value(drawnX(xOf(g, slot)), gr.values.isEmpty() ? 0 : gr.values[0][slot - 1] / gr.scale);
  const QPointF inChart = chart()->mapToPosition(value, gr.series.isEmpty() ? nullptr : gr.series[0]);
  return mapFromScene(chart()->mapToScene(inChart));
}

void TrendChart::mouseMoveEvent(QMouseEvent* event) {
  QChartView::mouseMoveEvent(event);
  if (!MouseMove) return;
  const QPoint p = event->position().toPoint();
  MouseMove(ui::buttonsOf(event->buttons()), ui::shiftOf(event->modifiers()), ui::pixelsToTwips(p.x()),
            ui::pixelsToTwips(p.y()));
}

}  // namespace chart
