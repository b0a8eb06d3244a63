// The FST register forms: frmFSTParameter for the older series (point type
// 16), which fetches each FST's version and description itself, and
// frmFSTParameter_960 for the 960 series (point type 96, the register tags
// on point type 97), which binds them, shows the FST's run state as a text
// and has the cycle-time and event-log frames by device type and version.
#pragma once

#include "formkit/point_form.h"

// The Advanced page's rows that both series lay out alike, over the same parameters.
class FstRegisterForm : public PointForm {
 protected:
  using PointForm::PointForm;
  // Timer #1 to #4, each with Misc #1 to #4 beside it.
  void timerAndMiscRows();
  // Execution Delay, Result Register, Compare Flag and the "Code" frame (size and pointer).
  void executionAndCodeRows();
};

class frmFSTParameter : public FstRegisterForm {
 public:
  frmFSTParameter();

 protected:
  void beforeLoad() override;
  void pointChanged() override;
  bool marksChange(int index) const override;

 private:
  // Shows the version (its first four characters) and the description of FST n (from 1).
  void GetVersionAndDescription(int n);
};

class frmFSTParameter_960 : public FstRegisterForm {
 public:
  frmFSTParameter_960();

  // The text of a run state (parameter 24) and whether it is shown on red.
  static QString runStateText(const QString& stateText, bool* halted = nullptr);

 protected:
  void beforeLoad() override;
  void updateDerivedControls() override;
  bool marksChange(int index) const override;
};
