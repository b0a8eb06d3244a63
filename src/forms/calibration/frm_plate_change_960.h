// frmPlateChange_960: the orifice plate of a flagship meter run changed. The
// person picks the run, says whether the change is made under flowing
// conditions and, if so, freezes the run's input points first (their scan
// status read and kept, the points taken off scan); then enters the new
// orifice diameter, which must stay below the pipe diameter, and writes it
// with Apply or OK. Every way out (Apply, OK, Cancel, another run in the
// list, closing the window) puts the frozen points back from their kept
// status; a restore that fails keeps them, so the next way out tries again.
#pragma once

#include <vector>

#include "formkit/bound_form.h"
#include "formkit/folded_picks.h"
#include "forms/calibration/meter_input_freeze.h"
#include "shell/registry.h"
#include "formkit/control_arrays.h"

class frmPlateChange_960 : public BoundForm {
 public:
  static constexpr int kFreeze = 98;
  static constexpr int kYes = 0;
  static constexpr int kNo = 1;
  // The text boxes of the pipe and orifice diameters.
  static constexpr int kPipe = 1;
  static constexpr int kOrifice = 2;

  frmPlateChange_960();

  // Opens the form on orifice meter run `iPointNumber` (from 1), modal when Mode is 1.
  void ShowTheForm(qint16 iPointNumber, qint16 Mode);

  void cmdButtonClick(int index) override;
  void pointListClick(int index) override;

  // --- the state (also for tests) -------------------------------------------------------
  bool inputsFrozen() const { return frozen_; }
  // The four inputs (low DP, DP, SP, temperature) as the last Freeze found them;
  // ScanStatus -1: not read (not an I/O point, or a point named before).
  const std::vector<InputPointRecord>& inputs() const { return inputs_; }
  ui::TextBox& TextBox(int index) const { return control<ui::TextBox>(controlarray::kTextBox, index); }

 protected:
  void afterLoad() override;
  void updateDerivedControls() override;
  void optionClicked(int index) override;
  bool marksChange(int index) const override { return index == kOrifice; }
  bool validateTextBox(ui::TextBox& box) override;
  void queryUnloadStep(bool& cancel, int mode) override;

 private:
  bool FreezeInputPoints();
  bool RestoreScanStatus();
  void SetStationUnits();
  // True when the orifice diameter is below the pipe diameter; tells the person otherwise.
  bool diametersValid();
  void showFlowingLayout(bool flowing);
  void showInputValues(bool shown);
  void setShown(const QString& array, std::initializer_list<int> indexes, bool shown);

  InputFreeze freeze_{{}};
  bool frozen_ = false;
  std::vector<InputPointRecord> inputs_;
  // The orifice diameter as last read: an option click is no edit of it.
  QString readOrifice_;
  FoldedPicks picks_;
};

// Puts the form into its screen slot (38).
void registerPlateChangeForm(WindowRegistry& registry);
