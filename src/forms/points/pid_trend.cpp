// The live trend of the PID loop forms: its strip below the buttons, its
// sample timer at the loop period, the moving window of 240 samples, Pause,
// Hide and the read-outs under the pointer.
#include "forms/points/pid_trend.h"

#include "chart/trend_chart.h"
#include "formkit/control_arrays.h"
#include "forms/points/frm_pid_loop.h"
#include "app/timer.h"
#include "link/cls_comm.h"
#include "ui/interaction.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The strip's least size (twips): its height the strip the form adds below its buttons.
constexpr int kChartHeight = 3000;
constexpr int kChartWidth = 6600;
constexpr int kReadoutWidth = 1200;
// The pace of a trend whose loop period the timer cannot take, and of its first sample.
constexpr qint64 kOneSecond = 1000;
// The longest interval the sample timer takes.
constexpr double kLongestIntervalMs = std::numeric_limits<int>::max();
// How soon a sample waiting for the scan's tick looks again.
constexpr qint64 kRetryMs = 10;

// The row of the layout (or of a layout within it) that holds the widget.
QBoxLayout* rowHolding(QLayout* layout, QWidget* widget) {
  if (!layout) return nullptr;
  for (int i = 0; i < layout->count(); ++i) {
    QLayout* inner = layout->itemAt(i)->layout();
    if (!inner) continue;
    auto* row = qobject_cast<QBoxLayout*>(inner);
    if (row && row->indexOf(widget) >= 0) return row;
    if (QBoxLayout* found = rowHolding(inner, widget)) return found;
  }
  return nullptr;
}

}  // namespace

PidTrend::PidTrend(PidDefinitionForm& form, Options options)
    : PointFormBlock(form), form_(form), options_(std::move(options)) {
  timer_.onTimeout = [this] {
    if (running_) sampleDue();
  };
}

void PidTrend::build() {
  PidDefinitionForm& f = form_;
  // "&Show Trend" stands in the button row, beside Auto Scan.
  ui::CommandButton& trend = f.add<ui::CommandButton>(controlarray::kCommandButton, kButtonTrend);
  trend.setCaption(QStringLiteral("&Show Trend"));
  if (QBoxLayout* row = rowHolding(f.formLayout(), f.cmdButton(PointForm::kButtonAutoScan).widget()))
    row->insertWidget(row->indexOf(f.cmdButton(PointForm::kButtonAutoScan).widget()), trend.widget());

  // The trend in a strip of its own below the button row, as wide as the
  // form, hidden until the trend is shown.
  f.beginRow();
  ui::PictureBox& host = f.addPictureBox(QStringLiteral("Chart"), -1);
  f.end();
  if (QBoxLayout* row = rowHolding(f.formLayout(), host.label())) {
    for (int i = 0; i < row->count(); ++i) row->setStretch(i, 0);
    row->setStretch(row->indexOf(host.label()), 1);
  }
  host.label()->setMinimumSize(ui::twipsToPixels(kChartWidth), ui::twipsToPixels(kChartHeight));
  host.label()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* hostLayout = new QVBoxLayout(host.label());
  hostLayout->setContentsMargins(0, 0, 0, 0);
  chart_ = new chart::TrendChart(host.label());
  hostLayout->addWidget(chart_);
  chart_->MouseMove = [this](int b, int s, int x, int y) { Chart_MouseMove(b, s, x, y); };
  host.setVisible(false);
  // The read-outs at the strip's lower left and "Pause" at its lower right,
  // under the plot: made in a row of the form, then moved onto the strip.
  f.beginRow();
  const struct {
    int index;
    const char* style;
  } readouts[] = {{options_.readoutSp, "color: red; background: black"},
                  {options_.readoutPv, "color: lime; background: black"},
                  {options_.readoutOutput, "color: cyan; background: black"}};
  for (const auto& r : readouts) {
    ui::TextBox& b = f.addTextBox(controlarray::kTextBox, r.index);
    b.setLocked(true);
    b.setTabStop(false);
    b.setWidth(kReadoutWidth);
    b.lineEdit()->setStyleSheet(QString::fromLatin1(r.style));
    b.setVisible(false);
  }
  ui::CommandButton& pause = f.addCommandButton(controlarray::kCommandButton, kButtonPause, QStringLiteral("Pause"));
  pause.setVisible(false);
  f.end();
  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(0, 0, 0, 0);
  for (const auto& r : readouts) {
    QWidget* w = f.TextBox(r.index).widget();
    if (QBoxLayout* row = rowHolding(f.formLayout(), w)) row->removeWidget(w);
    w->setParent(host.label());
    bar->addWidget(w);
  }
  bar->addStretch(1);
  if (QBoxLayout* row = rowHolding(f.formLayout(), pause.widget())) row->removeWidget(pause.widget());
  pause.widget()->setParent(host.label());
  bar->addWidget(pause.widget());
  hostLayout->addLayout(bar);
}

bool PidTrend::shown() const { return form_.control(QStringLiteral("Chart")).Visible(); }

bool PidTrend::buttonClicked(int index) {
  // A file's values do not move: the trend is the device's only.
  if ((index == kButtonTrend || index == kButtonPause) && !isOnlineView()) return true;
  if (index == kButtonTrend) {
    if (shown()) hideTrend();
    else showTrend();
    return true;
  }
  if (index == kButtonPause) {
    if (running_) pauseTrend();
    else continueTrend();
    return true;
  }
  return false;
}

void PidTrend::resetFlags() {
  form_.cmdButton(kButtonTrend).setEnabled(isOnlineView());
  running_ = false;
  samplePending_ = false;
  timer_.stop();
  point_ = 0;
}

void PidTrend::unloadStep() {
  running_ = false;
  timer_.stop();
}

void PidTrend::pointShown(int point) {
  // Another point: titled by the new tag, in a new trend unless the form keeps the samples.
  if (shown() && point_ != point) {
    if (!options_.keepSamplesOnPointChange) SetChartRuntimeProperties();
    chart_->setHeader(form_.tagBox().Text() + QStringLiteral(" - "));
  }
  point_ = point;
}

void PidTrend::showTrend() {
  form_.control(QStringLiteral("Chart")).setVisible(true);
  fitHeight();
  SetChartRuntimeProperties();
  point_ = form_.formDef.PointNumber;
  periodTold_ = false;
  failureTold_ = false;
  periodStopped_ = false;
  running_ = true;
  timer_.start(kOneSecond);
  form_.cmdButton(kButtonTrend).setCaption(QStringLiteral("&Hide Trend"));
  form_.cmdButton(kButtonPause).setCaption(QStringLiteral("Pause"));
  form_.cmdButton(kButtonPause).setVisible(true);
}

void PidTrend::hideTrend() {
  running_ = false;
  timer_.stop();
  form_.control(QStringLiteral("Chart")).setVisible(false);
  hideReadouts();
  form_.cmdButton(kButtonTrend).setCaption(QStringLiteral("&Show Trend"));
  form_.cmdButton(kButtonPause).setVisible(false);
  fitHeight();
}

void PidTrend::pauseTrend() {
  running_ = false;
  timer_.stop();
  form_.cmdButton(kButtonPause).setCaption(QStringLiteral("Continue"));
}

void PidTrend::continueTrend() {
  running_ = true;
  // A loop period of 0 stopped the samples: Continue does not start them again.
  if (!periodStopped_) timer_.start();
  form_.cmdButton(kButtonPause).setCaption(QStringLiteral("Pause"));
}

void PidTrend::fitHeight() {
  QWidget* strip = form_.control(QStringLiteral("Chart")).widget();
  const int fullHeight = ui::twipsToPixels(kChartHeight);
  if (strip) strip->setMinimumHeight(fullHeight);
  if (form_.layout()) form_.layout()->activate();
  // The room the form has: the main window's work area below the subwindow's
  // title bar, or the screen for a form of its own. A strip that would take
  // the form past it gives up height down to a plot that still reads.
  int room = 0;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(form_.parentWidget())) {
    if (QMdiArea* area = sub->mdiArea()) room = area->viewport()->height() - (sub->height() - form_.height());
  } else if (form_.isWindow() && form_.screen()) {
    room = form_.screen()->availableGeometry().height() - (form_.frameGeometry().height() - form_.height());
  }
  if (strip && strip->isVisible() && room > 0 && form_.sizeHint().height() > room) {
    constexpr int kLeastPlot = 120;
    strip->setMinimumHeight(std::max(kLeastPlot, fullHeight - (form_.sizeHint().height() - room)));
    if (form_.layout()) form_.layout()->activate();
  }
  // The form takes the strip's height when it shows and gives it back when it
  // goes, within the room it has (the strip's preferred height would take it
  // past that: the layout gives the strip what is left).
  QSize size = form_.sizeHint();
  if (room > 0 && size.height() > room) size.setHeight(std::max(room, form_.minimumSizeHint().height()));
  form_.resize(size);
  keepOnScreen();
}

void PidTrend::keepOnScreen() {
  // In the work area the subwindow moves up as far as its new height needs.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(form_.parentWidget())) {
    if (QMdiArea* area = sub->mdiArea()) {
      const int bottom = area->viewport()->height();
      if (sub->geometry().bottom() + 1 > bottom) sub->move(sub->x(), std::max(0, bottom - sub->height()));
    }
    return;
  }
  const QScreen* s = form_.isWindow() ? form_.screen() : nullptr;
  if (!s) return;
  const QRect room = s->availableGeometry();
  const int h = form_.frameGeometry().height();
  const int w = form_.frameGeometry().width();
  int left = form_.x();
  int top = form_.y();
  if (top + h > room.bottom() + 1) top = std::max(room.top(), room.bottom() + 1 - h);
  if (left + w > room.right() + 1) left = std::max(room.left(), room.right() + 1 - w);
  if (left != form_.x() || top != form_.y()) form_.move(left, top);
}

void PidTrend::SetChartRuntimeProperties() {
  try {
    chart::RedrawSuspended quiet(*chart_);
    chart_->setXWindow(1, kSamples);
    for (int group : {1, 2}) chart_->setYDefault(group, 0, 100);
    // The readouts' red, green and cyan, dark enough to stand apart on the plot's white.
    chart_->setSeries(1, {{QStringLiteral("SP"), QColor(0xC0, 0x10, 0x10)}, {QStringLiteral("PV"), QColor(0x10, 0x80, 0x10)}});
    chart_->setSeries(2, {{QStringLiteral("Output"), QColor(0x00, 0x70, 0x90)}});
    chart_->setHeader(QString());
  } catch (const std::exception& e) {
    ui::reportError(form_.Name() + QStringLiteral(":SetChartRuntimeProperties Error "),
                    rt::Error(rt::kInvalidArgument, QString::fromLocal8Bit(e.what())), ui::Icon::Warning);
  }
}

void PidTrend::sampleDue() {
  if (samplePending_) return;
  samplePending_ = true;
  ui::FormRef<PidDefinitionForm> self(&form_);
  app::singleShot(0, [this, self] {
    if (self) trySample();
  });
}

void PidTrend::trySample() {
  if (!running_) {
    samplePending_ = false;
    return;
  }
  const bool exchanging = form_.busy() || form_.mInScanTick || (isOnlineView() && gComm().IsBusy());
  if (exchanging && form_.mScanTimerOn) {
    // The scan's tick reads first; the sample follows it.
    ui::FormRef<PidDefinitionForm> self(&form_);
    app::singleShot(kRetryMs, [this, self] {
      if (self) trySample();
    });
    return;
  }
  samplePending_ = false;
  UpdateChartData();
}

void PidTrend::UpdateChartData() {
  // One exchange at a time on the link: a sample due while the form or
  // another window waits for the device is skipped, never sent beside it.
  if (inSample_ || form_.busy() || form_.mInScanTick || !form_.parentView() || !form_.parentView()->Config()) return;
  if (isOnlineView() && gComm().IsBusy()) return;
  if (!options_.read) return;
  ui::FormRef<PidDefinitionForm> self(&form_);
  inSample_ = true;
  try {
    const std::optional<Reading> r = options_.read();
    if (!self) return;
    inSample_ = false;
    if (!r) {
      sampleFailed({});
      return;
    }
    failureTold_ = false;
    // A period that is not a number reads as 0.
    const double period =
        std::isnan(r->periodSeconds) ? 0.0 : static_cast<double>(static_cast<float>(r->periodSeconds)) * 1000.0;
    // A period of 0 (under half a millisecond) gives the sample timer no
    // interval: after this sample the trend takes none until it is shown again.
    const bool none = std::fabs(period) < 0.5;
    const bool followed = period >= 1 && period <= kLongestIntervalMs;
    const qint64 interval = followed ? std::llround(period) : kOneSecond;
    if (none) {
      timer_.stop();
      periodStopped_ = true;
    } else if (interval != timer_.interval() || !timer_.isActive()) {
      timer_.start(interval);
    }
    if (!none && !followed && options_.tellPeriodOutOfRange && !periodTold_) {
      periodTold_ = true;
      ui::msgBox(QStringLiteral("The loop period of ") + form_.tagBox().Text().trimmed() +
                     QStringLiteral(" cannot pace the trend: it samples once a second."),
                 ui::Buttons::OK, ui::Icon::Information);
      if (!self) return;
    }
    if (followed) periodTold_ = false;

    const QString prefix = form_.tagBox().Text() + QStringLiteral(" - ");
    float sp = 0;
    float pv = 0;
    if (r->status == 0) {
      chart_->setHeader(prefix + QStringLiteral("Disabled"));
      return;
    }
    if (r->status == 1) {
      sp = r->primarySp;
      pv = r->primaryPv;
      chart_->setHeader(prefix + QStringLiteral("Primary Loop"));
    } else if (r->status == 2) {
      sp = r->overrideSp;
      pv = r->overridePv;
      chart_->setHeader(prefix + QStringLiteral("Override Loop"));
    }

    plot(sp, pv, r->output);
  } catch (const rt::Error& e) {
    if (!self) return;
    inSample_ = false;
    sampleFailed(e.description());
  }
}

void PidTrend::plot(float sp, float pv, float output) {
  chart::RedrawSuspended quiet(*chart_);
  int slot = chart_->count(1) + 1;
  if (slot > kSamples) {
    chart_->dropFirst(1);
    chart_->dropFirst(2);
    chart_->setXWindow(chart_->xMin() + 1, chart_->xMin() + kSamples);
    slot = kSamples;
  }
  // The newest sample lies on the window's last position once the window is full.
  const double x = chart_->xMin() + slot - 1;
  chart_->setSample(1, slot, x, {sp, pv});
  chart_->setSample(2, slot, x, {output});
}

void PidTrend::sampleFailed(const QString& detail) {
  // The strip keeps its time: the slot stays, drawn as a gap.
  const float gap = std::numeric_limits<float>::quiet_NaN();
  plot(gap, gap, gap);
  if (failureTold_) return;
  failureTold_ = true;
  QString text = QStringLiteral("The trend of ") + form_.tagBox().Text().trimmed() +
                 QStringLiteral(" could not read the loop from the device");
  if (!detail.isEmpty()) text += QStringLiteral(" (") + detail + QLatin1Char(')');
  text += QStringLiteral(". It leaves a gap for each sample missed and goes on.");
  ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning);
}

void PidTrend::hideReadouts() {
  for (int i : {options_.readoutSp, options_.readoutPv, options_.readoutOutput}) form_.TextBox(i).setVisible(false);
}

void PidTrend::Chart_MouseMove(int, int, int xTwips, int yTwips) {
  try {
    const QPoint pixel(ui::twipsToPixels(xTwips), ui::twipsToPixels(yTwips));
    if (!chart_->onPlotArea(pixel)) {
      hideReadouts();
      return;
    }
    const int slot = chart_->nearestSlot(1, pixel);
    if (slot < 1) {
      hideReadouts();
      return;
    }
    // A gap (a sample the device did not give) reads as nothing.
    const auto text = [](double v) { return std::isnan(v) ? QString() : QString::number(v, 'f', 4); };
    form_.TextBox(options_.readoutSp).setText(text(chart_->value(1, 1, slot)));
    form_.TextBox(options_.readoutPv).setText(text(chart_->value(1, 2, slot)));
    form_.TextBox(options_.readoutOutput).setText(text(chart_->value(2, 1, slot)));
    for (int i : {options_.readoutSp, options_.readoutPv, options_.readoutOutput}) form_.TextBox(i).setVisible(true);
  } catch (...) {
    // The readouts are a convenience: a pointer they cannot follow changes nothing.
  }
}
