// chart::TrendChart: a line chart of samples on Qt Charts, shaped after what
// the program's trend windows expect of a 2-D chart: series in two groups
// (group 1 on the left Y axis, group 2 on the right one), a fixed window of
// sample positions on the shared X axis, Y axes that scale themselves to the
// data, a header text, a redraw that can be suspended so that the several
// changes of one sample repaint once, a hit test of the plot area and the
// sample nearest to a pixel position. Samples are kept by slot (from 1), one
// X value per slot and group, so that a series can be shifted when it is full.
// The X axis may instead be a time axis (X values are dates), and a group's Y
// range may be held by its caller (a zoom) for as long as it has samples.
#pragma once

#include <QChartView>
#include <QDateTime>
#include <QRect>
#include <QColor>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QVector>
#include <functional>

class QAbstractAxis;
class QDateTimeAxis;
class QLineSeries;
class QValueAxis;

namespace chart {

class TrendChart : public QChartView {
 public:
  explicit TrendChart(QWidget* parent = nullptr);
  ~TrendChart() override;

  static constexpr int kGroups = 2;

  // Sets the series of a group (1 or 2): their names and colours. Clears the group's samples.
  void setSeries(int group, const QVector<QPair<QString, QColor>>& series);
  int seriesCount(int group) const;

  // The window of the X axis (both ends fixed until set again).
  void setXWindow(double min, double max);
  double xMin() const { return xMin_; }
  double xMax() const { return xMax_; }
  // The Y range of a group's axis while it holds no sample; with samples the axis follows them.
  void setYDefault(int group, double min, double max);
  double yMin(int group) const;
  double yMax(int group) const;

  // Makes the X axis a time axis labelled in `format` (a Qt date-time format):
  // X values are then dates (days after 30 December 1899, the fraction the
  // time of day) and the axis spans the samples rather than a fixed window.
  void setTimeAxis(const QString& format);
  bool timeAxis() const { return time_ != nullptr; }
  // Dates as the time axis takes them, and back (to the millisecond).
  static double toDate(const QDateTime& value);
  static QDateTime fromDate(double date);

  // Holds the group's Y axis at min to max while the group has samples (a
  // max not above min is raised to keep the axis drawable); releaseYRange
  // lets the axis follow the samples again.
  void holdYRange(int group, double min, double max);
  void releaseYRange(int group);
  bool yRangeHeld(int group) const { return group >= 1 && group <= kGroups && groups_[group - 1].held; }

  // The colour a series (from 1) of the group is drawn in.
  QColor seriesColour(int group, int series) const;

  void setHeader(const QString& text);
  QString header() const;

  // --- samples -------------------------------------------------------------------
  // The number of slots a group holds (the same for each of its series).
  int count(int group) const;
  // Puts the sample of every series of the group into the slot (from 1; one
  // past the last slot adds a slot). A value that is not a number (NaN) is a
  // gap: the series' line stops before it and starts again after it.
  void setSample(int group, int slot, double x, const QVector<double>& values);
  // The value of a series (from 1) of the group in a slot, and the slot's X value.
  double value(int group, int series, int slot) const;
  double xOf(int group, int slot) const;
  // Replaces every sample of the group in one step: X per slot, and per
  // series (in the group's order) its value per slot; a series without
  // values, or with fewer than slots, is 0 in the missing slots.
  void setSamples(int group, const QVector<double>& x, const QVector<QVector<double>>& values);
  // Drops the group's slot 1: the others move down one slot.
  void dropFirst(int group);
  // Removes every sample of every group.
  void clearSamples();

  // --- redraw ------------------------------------------------------------------
  // While suspended, changes are kept but not drawn; resuming draws them in one repaint.
  void suspendRedraw();
  void resumeRedraw();
  bool redrawSuspended() const { return suspended_ > 0; }
  // Times the chart took its samples into the drawing (for the checks of suspended redraw).
  int redraws() const { return redraws_; }

  // --- positions (pixels of this widget) ------------------------------------------
  // True when the position lies on the plot area.
  bool onPlotArea(const QPoint& pixel) const;
  // The plot area in pixels of this widget.
  QRect plotAreaPixels() const;
  // The slot of the group whose sample lies nearest (by X) to the position; 0 when the group is empty.
  int nearestSlot(int group, const QPoint& pixel) const;
  // Where a sample is drawn, in pixels of this widget.
  QPoint pixelOf(int group, int slot) const;

  // The pointer moved over the chart: the buttons held, the shift state and
  // the position in twips (the classic unit of mouse events).
  std::function<void(int buttons, int shift, int xTwips, int yTwips)> MouseMove;

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  struct Group {
    QVector<QLineSeries*> series;
    // Per series, the pieces drawn after each gap (same pen, no legend entry).
    QVector<QVector<QLineSeries*>> pieces;
    QVector<double> x;
    QVector<QVector<double>> values;  // per series, per slot
    QValueAxis* y = nullptr;
    double defaultMin = 0;
    double defaultMax = 100;
    bool held = false;
    double heldMin = 0;
    double heldMax = 0;
    double scale = 1;  // the values are drawn divided by it (a power of ten near the double's limits)
  };
  Group& group(int g);
  const Group& group(int g) const;
  void redraw();
  // The piece of a series drawn after its gap `k` (from 0), made when first needed.
  QLineSeries* piece(Group& gr, int series, int k);
  QAbstractAxis* xAxis() const;
  double drawnX(double x) const;
  double valueX(double drawn) const;

  Group groups_[kGroups];
  QValueAxis* x_ = nullptr;
  QDateTimeAxis* time_ = nullptr;
  double xMin_ = 1;
  double xMax_ = 240;
  QString header_;
  int suspended_ = 0;
  int redraws_ = 0;
};

// Keeps a chart's redraw suspended for as long as it lives.
class RedrawSuspended {
 public:
  explicit RedrawSuspended(TrendChart& chart) : chart_(chart) { chart_.suspendRedraw(); }
  ~RedrawSuspended() { chart_.resumeRedraw(); }
  Q_DISABLE_COPY(RedrawSuspended)

 private:
  TrendChart& chart_;
};

}  // namespace chart
