// The window and the live-reading timer of a sensor calibration dialog.
#include "forms/calibration/calibration_dialog_window.h"
#include "formkit/control_arrays.h"

#include "db/connection.h"

namespace {

// Ties a dialog's window to its live-reading timer. window() builds the form on demand and has to
// run before the control lookups, which use form_ unchecked. Each way of closing stops the timer
// first, so no tick reaches a window that is going away.
constexpr qint64 kLiveReadingMs = 1000;

}  // namespace

CalibrationDialogWindow::CalibrationDialogWindow() {
  timer_.setInterval(kLiveReadingMs);
  timer_.onTimeout = [this] { Timer1_Timer(); };
}

// The derived dialog is already destroyed here, so its unload handlers are cleared before Unload
// could call them.
CalibrationDialogWindow::~CalibrationDialogWindow() {
  timer_.stop();
  if (ui::Form* f = form_.get()) {
    f->Form_QueryUnload = nullptr;
    f->Form_Unload = nullptr;
    f->Unload();
  }
}

ui::Form& CalibrationDialogWindow::window() {
  if (!form_) buildWindow();
  return *form_.get();
}

// The base clears the members last; it accepts a connection that the window's unload has already
// released.
void CalibrationDialogWindow::unloadDialog() {
  timer_.stop();
  if (ui::Form* f = form_.get()) f->Unload();
  form_ = nullptr;
  SensorCalibrationDialog::unloadDialog();
}

void CalibrationDialogWindow::windowUnloaded() {
  timer_.stop();
  if (m_cnCalReport) m_cnCalReport->close();
  m_cnCalReport.reset();
  m_ParentView.reset();
}

ui::TextBox& CalibrationDialogWindow::box(int index) const {
  return form_->control<ui::TextBox>(controlarray::kTextBox, index);
}

ui::Label& CalibrationDialogWindow::label(int index) const {
  return form_->control<ui::Label>(controlarray::kLabel, index);
}

ui::CommandButton& CalibrationDialogWindow::button(int index) const {
  return form_->control<ui::CommandButton>(controlarray::kCommandButton, index);
}

ui::Grid& CalibrationDialogWindow::grid() const { return form_->control<ui::Grid>(QStringLiteral("MSHFlexGrid")); }
