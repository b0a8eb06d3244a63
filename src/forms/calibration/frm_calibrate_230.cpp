// The calibration dialog of the flagship series and the 237: its window over the run.
#include "forms/calibration/frm_calibrate_230.h"
#include "dictionary/point_type_numbers.h"
#include "formkit/control_arrays.h"

#include "app/clock.h"
#include "db/connection.h"
#include "formkit/common_handlers.h"
#include "ui/grid.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"

namespace {

constexpr int kReferenceBox = 0;
constexpr int kLiveBox = 1;
constexpr int kPointBox = 2;
constexpr int kHartRawBox = 3;
constexpr int kDeviationBox = 4;
constexpr int kOffsetBox = 5;

void setText(ui::TextBox& box, const QString& text) {
  if (box.Text() != text) box.setText(text);
}

}  // namespace

// --- the window -----------------------------------------------------------------------

void frmCalibrate_230::buildWindow() {
  ui::Form* f = buildCalibrationWindow(dialogName(), kDeviationBox, kHartRawBox);
  form_ = f;
  for (int index : {CalibrationRun::kCancel, CalibrationRun::kAction, CalibrationRun::kDone})
    button(index).Click = [this, index] { cmdButton_Click(index); };
  // The reference value takes numbers only.
  box(kReferenceBox).KeyPress = [this](int& key) { key = Common::FilterNumericKey(box(kReferenceBox), key, 1); };
  box(kReferenceBox).Change = [this] {
    if (run_) run_->screen.reference = box(kReferenceBox).Text();
  };
  f->Form_QueryUnload = [this](bool& cancel, int mode) { queryUnload(cancel, mode); };
  f->Form_Unload = [this](bool& cancel) {
    // A device action under way keeps the window.
    if (run_ && run_->busy()) {
      cancel = true;
      return;
    }
    windowUnloaded();
  };
  f->Load();
}

void frmCalibrate_230::refresh() {
  if (!form_ || !run_) return;
  const CalibrationRunScreen& s = run_->screen;
  form_->setCaption(s.caption);
  ui::CommandButton& action = button(CalibrationRun::kAction);
  action.setCaption(s.actionCaption);
  action.setVisible(s.actionVisible);
  action.setEnabled(s.actionEnabled);
  button(CalibrationRun::kCancel).setVisible(s.cancelVisible);
  button(CalibrationRun::kCancel).setEnabled(s.cancelEnabled);
  button(CalibrationRun::kDone).setVisible(s.doneVisible);
  label(1).setCaption(s.referenceLabel);
  label(1).setVisible(s.referenceVisible);
  box(kReferenceBox).setVisible(s.referenceVisible);
  label(3).setCaption(s.deviationLabel);
  label(4).setCaption(s.deviationUnit);
  setText(box(kPointBox), s.point);
  setText(box(kReferenceBox), s.reference);
  setText(box(kLiveBox), s.live);
  setText(box(kDeviationBox), s.deviation);
  setText(box(kHartRawBox), s.hartRaw);
  setText(box(kOffsetBox), s.offset);
  ui::Grid& g = grid();
  if (static_cast<int>(s.rows.size()) < gridRowsShown_ || gridRowsShown_ == 0) {
    setupCalibrationGrid(g, s.headings);
    gridRowsShown_ = 0;
  }
  for (int c = 0; c < 6 && c < s.headings.size(); ++c) g.setTextMatrix(0, c, s.headings[c]);
  for (int r = gridRowsShown_; r < static_cast<int>(s.rows.size()); ++r) {
    g.setRows(r + 2);
    for (int c = 0; c < 6 && c < s.rows[static_cast<std::size_t>(r)].size(); ++c)
      g.setTextMatrix(r + 1, c, s.rows[static_cast<std::size_t>(r)][c]);
  }
  gridRowsShown_ = static_cast<int>(s.rows.size());
  if (run_->screen.focusReference) {
    run_->screen.focusReference = false;
    if (box(kReferenceBox).Visible()) box(kReferenceBox).SetFocus();
  }
}

// --- a run ----------------------------------------------------------------------------

void frmCalibrate_230::ShowTheForm(qint16 iCalType, qint16 iPointType, qint16 iPointNumber, qint16 iCalPoint,
                                   qint16 iSensorType, const QString& sMvsFirmwareVersion,
                                   std::optional<qint16> iActSensor) {
  if (run_ && run_->busy()) return;
  timer_.stop();
  CalibrationRun::HandOver handOver;
  handOver.view = m_ParentView;
  handOver.readOnly = m_ReadOnly;
  handOver.createReport = m_CreateCalReport;
  handOver.report = m_cnCalReport;
  handOver.headerId = m_MeterCalHeaderID;
  handOver.point = mTextBox2;
  handOver.meterPointType = MeterPointType;
  handOver.meterPointNumber = MeterPointNumber;
  run_ = std::make_unique<CalibrationRun>(std::move(handOver));
  ui::Form& f = window();
  run_->showBusy = [this](bool busy) {
    if (ui::Form* w = form_.get())
      ui::setMousePointer(*w, busy ? ui::MousePointer::Hourglass : ui::MousePointer::Default);
  };
  run_->changed = [this] { refresh(); };
  // A press that waited for the link ends the run after its click returned.
  run_->ended = [this] {
    if (!form_) return;
    refresh();
    form_->Hide();
  };
  gridRowsShown_ = 0;
  form_->control<ui::Frame>(controlarray::kFrame, 1).setVisible(true);
  box(kHartRawBox).setVisible(iPointType == pointtype::kHart);
  if (!run_->start(iCalType, iPointType, iPointNumber, iCalPoint, iSensorType, sMvsFirmwareVersion,
                   iActSensor.value_or(0))) {
    f.Hide();
    return;
  }
  refresh();
  timer_.start();
  run_->beginShowing();
  f.Show(true);
  timer_.stop();
  if (run_) run_->finish();
  // The meter run belongs to this run only.
  MeterPointType = 0;
  MeterPointNumber = 0;
}

void frmCalibrate_230::cmdButton_Click(int index) {
  if (!run_ || !form_) return;
  // The run hides the window through `ended` when the press ended it.
  run_->click(index);
  if (form_) refresh();
}

void frmCalibrate_230::queryUnload(bool& cancel, int unloadMode) {
  if (unloadMode != ui::kFormControlMenu || !run_) return;
  const bool busy = run_->busy();
  const bool onRun = run_->calStep() != 0;
  if (busy || onRun) cancel = true;
  // The run cancels or ends itself (after a press under way) and hides
  // the window through `ended`.
  if (onRun) run_->closeBox();
  if (form_) refresh();
}

void frmCalibrate_230::Timer1_Timer() {
  if (!run_ || !form_) return;
  timer_.stop();
  // The reading goes on after any failure: the run marks it stale.
  run_->tick();
  if (form_) timer_.start();
}

void frmCalibrate_230::unloadDialog() {
  if (run_ && run_->busy()) return;
  CalibrationDialogWindow::unloadDialog();
}
