// frmHistoryChart ("Plot ..."): a snapshot of a history viewer's grid drawn
// as a chart. Up to four value columns (grid columns 3 and on) are plotted
// against the time stamps of column 2, oldest entry first; the two header
// lines of the viewer become the chart's header. A row of labels under the
// chart reads out the time and the values under the pointer in the series'
// colours, and a vertical scroll bar beside the plot lowers the top of the
// Y axis to look closer at small values. Each Plot opens a window of its own.
#pragma once

#include "ui/form.h"

#include <QPointer>
#include <memory>

class clsView;
class QScrollBar;
namespace chart {
class TrendChart;
}
namespace ui {
class Label;
class CommandButton;
}  // namespace ui
class LogViewWindow;

class frmHistoryChart : public ui::Form {
 public:
  frmHistoryChart();
  ~frmHistoryChart() override;

  // The view of the viewer that opened the chart; set before ShowTheForm.
  std::shared_ptr<clsView> mParentView;
  // The Y axis maximum the chart chose for the loaded data; the scroll bar scales from it.
  double mYAxisMax = 0;

  // Fills the chart from the viewer's caption, header lines and grid.
  // `iHistoryType` is taken and does not change the plot.
  void ShowTheForm(const LogViewWindow& oForm, qint16 iHistoryType);

  static constexpr int kMaxSeries = 4;
  // A column title as a series label: line feeds become ", ", or carriage
  // returns where the title holds no line feed.
  static QString seriesLabel(const QString& title);
  // The Y maximum the scroll bar's position (0 to 100) gives of the full maximum.
  // "NaN", "Infinity" or "-Infinity": a value the grid shows that is no number.
  static bool isNotANumberText(const QString& cell);
  static double scaledMaximum(double full, int value);

  chart::TrendChart& Chart() const { return *chart_; }
  QScrollBar& VScroll() const { return *scroll_; }
  ui::Label& Label(int index) const;
  ui::CommandButton& cmdButton() const;

  // The pointer moved over the chart, at (x, y) in twips of the chart.
  void Chart_MouseMove(int button, int shift, int x, int y);
  void VScroll_Change();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeScrollBar();
  void hideReadOut();
  void formActivate();

  chart::TrendChart* chart_ = nullptr;
  double yAxisMin_ = 0;
  QScrollBar* scroll_ = nullptr;
  // The history window the chart was plotted from: it comes back to the
  // front when the chart closes.
  QPointer<QWidget> opener_;
};
