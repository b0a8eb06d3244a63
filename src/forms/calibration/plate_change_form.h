// What the plate changes of every series share: the run's flowing choice,
// the Freeze button that takes the run's inputs off scan, the input values
// shown once frozen, the pipe and orifice diameters (the orifice below the
// pipe), the restore of the frozen inputs on every way out, and Apply, OK
// and Cancel around them. A member says how it finds and freezes its inputs
// and how it changes to another run.
#pragma once

#include <vector>

#include "dictionary/tlp_text.h"
#include "formkit/bound_form.h"
#include "formkit/control_arrays.h"
#include "formkit/folded_picks.h"
#include "forms/calibration/meter_input_freeze.h"

class PlateChangeForm : public BoundForm {
 public:
  static constexpr int kFreeze = 98;
  static constexpr int kYes = 0;
  static constexpr int kNo = 1;
  // The text boxes of the pipe and orifice diameters.
  static constexpr int kPipe = 1;
  static constexpr int kOrifice = 2;
  // The TLP boxes of the inputs in their fixed order: low DP, DP, SP, temperature.
  static constexpr int kInputBoxes[4] = {9, 3, 4, 5};

  // Opens the form on meter run `iPointNumber` (from 1), modal when Mode is 1.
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
  PlateChangeForm(const QString& name, qint16 meterPointType);

  // The parameter of the form's meter point type.
  ControlBinding tag(int parameter) const { return ControlBinding::parameter(meterPointType_, parameter); }
  // The "Will P&late Change Be Under Flowing Conditions" options, Yes chosen.
  void flowingOptions();
  // The input values (TextBox 6 to 8, shown once frozen) of the parameters
  // `values`, then the pipe and orifice diameters with their unit captions.
  void valueAndDiameterBoxes(const int (&values)[3], int pipe, int orifice);
  // The Freeze button and the button row, after the member's own controls.
  void finishDesign();

  // Takes the run's inputs off scan; false when nothing was frozen (said already or to be said).
  virtual bool freezeInputs() = 0;
  // One pass of a change to the run the list shows: what came of it.
  enum class RunChange { kShown, kStopped, kGone };
  virtual RunChange changeRun() = 0;
  // True when a click of Apply or OK is refused before anything is written (said already).
  virtual bool refusesWrite(int index) {
    (void)index;
    return false;
  }
  // After an Apply whose inputs went back on scan, with the form staying open.
  virtual void freezeEnded() {}

  bool marksChange(int index) const override { return index == kOrifice; }
  void optionClicked(int index) override;
  bool validateTextBox(ui::TextBox& box) override;

  // The input of the TLP box `box` as a fresh record, its point as written there.
  InputPointRecord inputOf(ViewAccess& view, int box) const;
  // Reads `status` (one row a point named by the inputs listed) into the
  // inputs of the same point; false after "Read meter input points status
  // FAILED." was said and nothing is frozen.
  bool readStatus(ViewAccess& view, ParameterList& status);
  // Takes the defined inputs off scan by `rules`; true when frozen.
  bool putInManual(ViewAccess& view, std::vector<ScanRule> rules);
  // What a failed restore says: only that it failed, or also which inputs
  // stay frozen with their states kept (the form stays on another run).
  enum Failure { kFailed, kStillFrozen };
  // Puts the frozen inputs back; false when there was nothing frozen or the
  // restore failed (the states are kept for the next way out).
  bool RestoreScanStatus(Failure failure = kFailed);
  // True when the orifice diameter is below the pipe diameter; tells the person otherwise.
  bool diametersValid();
  void showFlowingLayout(bool flowing);
  void showInputValues(bool shown);
  void setShown(const QString& array, std::initializer_list<int> indexes, bool shown);
  // After another run was read: its inputs shown unfrozen, how the plate is changed asked again.
  void showUnfrozenRun();

  void warn(const QString& text);
  void clearInputs();

  qint16 meterPointType_;
  InputFreeze freeze_{{}};
  bool frozen_ = false;
  std::vector<InputPointRecord> inputs_;
  // The orifice diameter as last read: an option click is no edit of it.
  QString readOrifice_;
  FoldedPicks picks_;
  // After a failed write of a read-only user the controls are set read-only again.
  bool readOnlyAgainAfterFailure_ = false;
};
