// The history chart: fills chart::TrendChart from a viewer's grid in one
// step, reads out the samples under the pointer and zooms the Y axis.
#include "logview/frm_history_chart.h"
#include "formkit/control_arrays.h"

#include "app/clock.h"
#include "chart/trend_chart.h"
#include "dictionary/form_funcs_values.h"
#include "runtime/compact_number.h"

#include <limits>
#include "history/history_errors.h"
#include "logview/log_view_window.h"
#include "runtime/date_time.h"
#include "runtime/error.h"
#include "shell/registry.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/interaction.h"
#include "ui/main_area.h"
#include "views/views.h"
#include "runtime/line_break.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>
#include <cmath>

namespace {

constexpr int kCloseButton = 4;
// Pixels between the scroll bar and the plot area's left edge.
constexpr int kScrollGap = 2;

const QColor kSeriesColours[frmHistoryChart::kMaxSeries] = {
    QColor(0x1F, 0x4E, 0xC8), QColor(0xC8, 0x28, 0x28), QColor(0x1E, 0x8C, 0x3C), QColor(0xB0, 0x6E, 0x00)};

// Black or white, whichever reads better on the background.
QColor textOn(const QColor& background) {
  return background.lightnessF() > 0.55 ? QColor(Qt::black) : QColor(Qt::white);
}

}  // namespace

frmHistoryChart::frmHistoryChart() : ui::Form(QStringLiteral("frmHistoryChart")) {
  setCaption(QStringLiteral("Plot"));
  chart_ = new chart::TrendChart(this);
  chart_->setMinimumSize(160, 120);
  // A scroll of the Y axis moves every line at once: the plot repaints whole,
  // so that no piece of a line drawn at the earlier scale stays behind.
  chart_->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
  scroll_ = new QScrollBar(Qt::Vertical, chart_);
  scroll_->setRange(0, 100);
  scroll_->setSingleStep(1);
  scroll_->setPageStep(10);
  scroll_->setValue(0);
  scroll_->setToolTip(QStringLiteral("Lower the top of the Y axis"));
  // Room left of the Y axis labels for the scroll bar.
  chart_->chart()->setMargins(QMargins(scroll_->sizeHint().width() + 2 * kScrollGap, 4, 40, 4));

  QWidget* readOut = new QWidget(this);
  auto* row = new QHBoxLayout(readOut);
  row->setContentsMargins(0, 0, 0, 0);
  for (int i = 0; i <= kMaxSeries; ++i) {
    ui::Label& l = addLabel(controlarray::kLabel, i);
    l.label()->setAlignment(Qt::AlignCenter);
    l.label()->setMinimumWidth(ui::twipsToPixels(i == 0 ? 1680 : 1050));
    l.label()->setAutoFillBackground(true);
    l.label()->setContentsMargins(4, 1, 4, 1);
    row->addWidget(l.widget());
  }
  row->addStretch(1);
  ui::CommandButton& close = addCommandButton(controlarray::kCommandButton, kCloseButton, QStringLiteral("&Close"));
  row->addWidget(close.widget());

  QGridLayout* layout = formLayout();
  layout->addWidget(chart_, 0, 0, 1, -1);
  layout->addWidget(readOut, 1, 0, 1, -1);
  layout->setRowStretch(0, 1);
  for (int c = 0; c < layout->columnCount(); ++c) layout->setColumnStretch(c, c == 0 ? 1 : 0);
  resize(ui::twipsToPixels(8580), ui::twipsToPixels(5475));

  Form_Load = [this] {
    hideReadOut();
    chart_->setSeries(1, {});
  };
  Form_Activate = [this] { formActivate(); };
  Form_Unload = [this](bool&) {
    mParentView.reset();
    // The window it was plotted from comes to the front, not whichever child window came first.
    if (opener_ && opener_->isVisible()) ui::bringToFront(opener_);
  };
  close.Click = [this] { Unload(); };
  chart_->MouseMove = [this](int b, int s, int x, int y) { Chart_MouseMove(b, s, x, y); };
  connect(scroll_, &QScrollBar::valueChanged, this, [this] { VScroll_Change(); });
  // The plot area settles after the chart's own layout: place the bar once it has.
  connect(chart_->chart(), &QChart::plotAreaChanged, this, [this] { placeScrollBar(); }, Qt::QueuedConnection);
}

frmHistoryChart::~frmHistoryChart() = default;

ui::Label& frmHistoryChart::Label(int index) const { return control<ui::Label>(controlarray::kLabel, index); }

ui::CommandButton& frmHistoryChart::cmdButton() const {
  return control<ui::CommandButton>(controlarray::kCommandButton, kCloseButton);
}

QString frmHistoryChart::seriesLabel(const QString& title) {
  QString label = title;
  if (label.contains(QLatin1Char('\n')))
    label.replace(QLatin1Char('\n'), QStringLiteral(", "));
  else
    label.replace(QLatin1Char('\r'), QStringLiteral(", "));
  return label;
}

bool frmHistoryChart::isNotANumberText(const QString& cell) {
  const QString t = cell.trimmed();
  return t == QLatin1String("NaN") || t == QLatin1String("Infinity") || t == QLatin1String("-Infinity");
}

double frmHistoryChart::scaledMaximum(double full, int value) {
  const double f = value == 0 ? 1.0 : 1.0 - value / 100.0;
  return f * full;
}

void frmHistoryChart::ShowTheForm(const LogViewWindow& oForm, qint16 iHistoryType) {
  Q_UNUSED(iHistoryType);
  QPointer<frmHistoryChart> self(this);
  try {
    if (!ui::loadInMainArea(this, &frmHistoryChart::formActivate)) return;
    opener_ = const_cast<LogViewWindow*>(&oForm);
    setCaption(QStringLiteral("Plot ") + oForm.Caption());
    {
      chart::RedrawSuspended quiet(*chart_);
      chart_->setTimeAxis(QStringLiteral("MM/dd/yy HH:mm:ss"));
      const ui::Grid& grid = oForm.grid();
      const int n = std::max(0, grid.Rows() - 1);
      const int s = std::clamp(grid.Cols() - 3, 0, kMaxSeries);
      QVector<QPair<QString, QColor>> series;
      for (int i = 1; i <= s; ++i) series.push_back({seriesLabel(grid.TextMatrix(0, i + 2)), kSeriesColours[i - 1]});
      chart_->setSeries(1, series);
      QVector<double> x(n);
      QVector<QVector<double>> y(s, QVector<double>(n));
      int notNumbers = 0;
      for (int p = 1; p <= n; ++p) {
        // The viewer lists the newest entry first: the points run from the oldest.
        const int r = n - p + 1;
        QDateTime when;
        x[p - 1] = rt::parseDateTime(grid.TextMatrix(r, 2), when, rt::DateOrder::MonthDayYear) ? chart::TrendChart::toDate(when) : p;
        for (int i = 1; i <= s; ++i) {
          const QString cell = grid.TextMatrix(r, i + 2);
          // A value that is no number is left out of its line, never drawn as 0.
          if (isNotANumberText(cell)) {
            y[i - 1][p - 1] = std::numeric_limits<double>::quiet_NaN();
            ++notNumbers;
          } else {
            y[i - 1][p - 1] = FormFuncs::StringToDouble(cell);
          }
        }
      }
      chart_->setSamples(1, x, y);
      QString header = oForm.label(0).Caption() + rt::kCrLf + oForm.label(1).Caption();
      if (notNumbers > 0)
        header += QStringLiteral("\r\n%1 value(s) that are not numbers (NaN or Infinity) are not drawn.").arg(notNumbers);
      chart_->setHeader(header);
    }
    placeScrollBar();
    mYAxisMax = chart_->yMax(1);
    yAxisMin_ = chart_->yMin(1);
  } catch (const rt::Error& e) {
    if (self)
      historyerror::report(*this, "ShowTheForm", e, ui::Icon::Warning);
  }
}

void frmHistoryChart::VScroll_Change() {
  if (chart_->count(1) == 0) return;
  // At the bottom the computed top would be the axis minimum or below it: the chart keeps a sliver above it.
  chart_->holdYRange(1, yAxisMin_, scaledMaximum(mYAxisMax, scroll_->value()));
}

void frmHistoryChart::Chart_MouseMove(int, int, int x, int y) {
  try {
    const QPoint pixel(static_cast<int>(std::lround(x / double(ui::kTwipsPerPixel))),
                       static_cast<int>(std::lround(y / double(ui::kTwipsPerPixel))));
    const int slot = chart_->count(1) > 0 && chart_->onPlotArea(pixel) ? chart_->nearestSlot(1, pixel) : 0;
    if (slot == 0) {
      hideReadOut();
      return;
    }
    ui::Label& time = Label(0);
    time.setCaption(chart::TrendChart::fromDate(chart_->xOf(1, slot)).toString(QStringLiteral("MM/dd/yyyy HH:mm:ss")));
    time.setVisible(true);
    for (int i = 1; i <= chart_->seriesCount(1); ++i) {
      ui::Label& l = Label(i);
      const QColor colour = chart_->seriesColour(1, i);
      QPalette pal = l.label()->palette();
      pal.setColor(QPalette::Window, colour);
      pal.setColor(QPalette::WindowText, textOn(colour));
      l.label()->setPalette(pal);
      l.setCaption(rt::compactNumber(chart_->value(1, i, slot), QStringLiteral("0.0000")));
      l.setVisible(true);
    }
  } catch (const std::exception&) {
    // A read-out that fails leaves the labels as they were.
  }
}

void frmHistoryChart::hideReadOut() {
  for (int i = 0; i <= kMaxSeries; ++i) Label(i).setVisible(false);
}

void frmHistoryChart::placeScrollBar() {
  const QRect area = chart_->plotAreaPixels();
  const int width = scroll_->sizeHint().width();
  // A window too small for the bar keeps its last height.
  if (area.height() > 0) scroll_->setGeometry(kScrollGap, std::max(0, area.top()), width, area.height());
  scroll_->setVisible(true);
}

void frmHistoryChart::resizeEvent(QResizeEvent* event) {
  ui::Form::resizeEvent(event);
  if (isMinimized()) return;
  placeScrollBar();
}

void frmHistoryChart::formActivate() {
  if (mParentView) gViews().ActiveView(mParentView);
  programRegistry().EnableMenuItems();
}
