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

#include "forms/calibration/plate_change_form.h"
#include "shell/registry.h"

class SmallPlateChange : public PlateChangeForm {
 public:
  static constexpr int kTurbine = 2;
  static constexpr int kOrificeMeter = 3;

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
  void queryUnloadStep(bool& cancel, int mode) override;
  bool freezeInputs() override;
  RunChange changeRun() override;
  bool refusesWrite(int index) override;
  void freezeEnded() override;

  void setUnitCaptions(const QString& caption);

 private:
  void EnableFreezeControls();
  void fixWindowSize();
  bool refusedForReadOnly(const QString& what);

  Design design_;
  bool sizeFixed_ = false;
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
