// The window side a sensor calibration dialog has of its own: the window,
// made at the dialog's first run and kept until the dialog is unloaded, its
// controls by their names and indexes, and the live-reading timer that
// calls the dialog's tick once a second.
#pragma once

#include "app/timer.h"
#include "forms/calibration/calibration_dialog.h"
#include "ui/form.h"

class CalibrationDialogWindow : public SensorCalibrationDialog {
 public:
  // The timer is stopped and the window unloaded without its unload handlers.
  ~CalibrationDialogWindow() override;

  // One tick of the live reading.
  virtual void Timer1_Timer() = 0;
  // The live reading stops and the window is unloaded; then the dialog's
  // members are cleared.
  void unloadDialog() override;

  // The dialog's window, null before its first run and after it was unloaded.
  ui::Form* form() const { return form_.get(); }
  const app::Timer& timer() const { return timer_; }

 protected:
  CalibrationDialogWindow();

  // The window, built and loaded at the first call.
  ui::Form& window();
  virtual void buildWindow() = 0;
  ui::TextBox& box(int index) const;
  ui::Label& label(int index) const;
  ui::CommandButton& button(int index) const;
  ui::Grid& grid() const;
  // The window's unload: the live reading stops, and the report file and
  // the parent view go with the window.
  void windowUnloaded();

  ui::FormRef<ui::Form> form_;
  app::Timer timer_;
};
