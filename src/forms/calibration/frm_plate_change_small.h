// The orifice plate change of the mid series (frmPlateChange_520, meter run
// point type 46, also on the 237) and of the single-box series
// (frmPlateChange_452, point type 7). As on the flagship: the person says
// whether the plate is changed under flowing conditions and, if so, freezes
// the run's input points first (I/O points by the off-scan bit 128 of their
// parameter 15, sensors of point type 40 by their parameter 3); then enters
// the new orifice diameter, which must stay below the pipe diameter. Every
// way out (Apply, OK, Cancel, another run, the close box) puts each frozen
// input back to the status it had.
#pragma once

#include <vector>

#include "formkit/bound_form.h"
#include "formkit/control_arrays.h"
#include "formkit/folded_picks.h"
#include "forms/calibration/meter_input_freeze.h"
#include "shell/registry.h"

class SmallPlateChange : public BoundForm {
 public:
  static constexpr int kFreeze = 98;
  static constexpr int kYes = 0;
  static constexpr int kNo = 1;
  static constexpr int kTurbine = 2;
  static constexpr int kOrificeMeter = 3;
  static constexpr int kPipe = 1;
  static constexpr int kOrifice = 2;

  // Opens the form on meter run `iPointNumber` (from 1), modal when Mode is 1.
  void ShowTheForm(qint16 iPointNumber, qint16 Mode);

  void cmdButtonClick(int index) override;
  void pointListClick(int index) override;

  bool inputsFrozen() const { return frozen_; }
  const std::vector<InputPointRecord>& inputs() const { return inputs_; }
  ui::TextBox& TextBox(int index) const { return control<ui::TextBox>(controlarray::kTextBox, index); }

 protected:
  struct Design {
    qint16 meterPointType;
    int meterTypeParameter;  // its bit 2: 0 orifice, 2 turbine
    int inputs[3];           // differential pressure, static pressure, temperature
    int pipe, orifice;
    int inputDefinitions[4];
  };
  SmallPlateChange(const QString& name, const Design& design);

  // The unit system of the diameters' captions.
  virtual void UpdateUnitLabels() = 0;

  void afterLoad() override;
  void updateDerivedControls() override;
  void optionClicked(int index) override;
  bool marksChange(int index) const override { return index == kOrifice; }
  bool validateTextBox(ui::TextBox& box) override;
  void queryUnloadStep(bool& cancel, int mode) override;

  ControlBinding tag(int parameter) const;
  // The Freeze button and the button row, after the member's own controls.
  void finishDesign();
  void setUnitCaptions(const QString& caption);

 private:
  bool FreezeMeterInputs();
  // What a failed restore says: only that it failed, or also which inputs
  // stay frozen with their states kept (the form stays on another run).
  enum Failure { kFailed, kStillFrozen };
  bool RestoreScanStatus(Failure failure = kFailed);
  void EnableFreezeControls();
  void fixWindowSize();
  bool diametersValid();
  bool refusedForReadOnly(const QString& what);
  void showFlowingLayout(bool flowing);
  void showInputValues(bool shown);
  void setShown(const QString& array, std::initializer_list<int> indexes, bool shown);

  Design design_;
  InputFreeze freeze_{{}};
  bool frozen_ = false;
  bool sizeFixed_ = false;
  std::vector<InputPointRecord> inputs_;
  QString readOrifice_;
  FoldedPicks picks_;
};

class frmPlateChange_520 : public SmallPlateChange {
 public:
  frmPlateChange_520();

 protected:
  void UpdateUnitLabels() override;
};

class frmPlateChange_452 : public SmallPlateChange {
 public:
  static constexpr int kUs = 4;
  static constexpr int kMetric = 5;
  frmPlateChange_452();

 protected:
  void UpdateUnitLabels() override;
};

// Puts the two forms into their screen slots (81 and 18).
void registerSmallPlateChangeForms(WindowRegistry& registry);
