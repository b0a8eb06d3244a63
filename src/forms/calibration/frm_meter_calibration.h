// The meter calibration forms: one meter run of a device or a configuration
// file taken through a field calibration. The form shows the run's live DP,
// SP and temperature (an orifice run) or SP and temperature (a linear run),
// with Update and Auto Scan; Freeze asks whether to keep a calibration report
// (the program's own format or the BLM one, whose history check and prompts
// come first), puts the run's inputs in manual and enables the calibration
// buttons the device and each input's sensor allow; each button hands its
// input to the calibration dialog, the first one with a report making the
// report file and its header row. Closing the form puts the inputs back.
//
// One workflow serves frmMeterCalibrationOrifice_960,
// frmMeterCalibrationTurbine_960 and frmMeterCalibration_520: the family
// descriptor (meter_calibration_family.h) tells what differs.
#pragma once

#include <memory>
#include <optional>

#include "app/timer.h"
#include "formkit/bound_form.h"
#include "forms/calibration/calibration_dialog.h"
#include "shell/form_screen.h"
#include "formkit/folded_picks.h"
#include "forms/calibration/meter_calibration_family.h"
#include "forms/calibration/meter_input_freeze.h"
#include "shell/registry.h"

class ViewWindow;

class MeterCalibrationForm : public BoundForm {
 public:
  static constexpr int kDone = 1;
  static constexpr int kUpdate = 3;
  static constexpr int kAutoScan = 10;
  static constexpr int kFreeze = 98;

  explicit MeterCalibrationForm(const MeterCalibrationFamily& family);
  ~MeterCalibrationForm() override;

  const MeterCalibrationFamily& family() const { return family_; }

  // Opens the form on meter run `iPointNumber` (from 1), modal when Mode is 1.
  // A device type the form does not serve, or a meter that cannot be read,
  // closes it again unshown.
  void ShowTheForm(qint16 iPointNumber, qint16 Mode);

  void cmdButtonClick(int index) override;
  void pointListClick(int index) override;
  void Timer1_Timer();

  // --- the state (also for tests) -------------------------------------------------------
  MeterState state;
  InputFreeze inputFreeze;
  bool mAutoScan = false;
  bool mScanArmed = false;
  bool mTimerBusy = false;
  bool mUnloadRequested = false;
  bool mCreateReport = false;
  QString mReportFileName;
  bool mBLMReport = false;
  bool mReportHeaderWritten = false;
  bool frozen() const { return frozen_; }
  const app::Timer& timer() const { return timer_; }
  // The calibration dialog in use, null before the first calibration button.
  SensorCalibrationDialog* calibrationDialog() const { return dialog_.dialog(); }

  // The calibration buttons of each input's row.
  int buttonOf(int input, int which) const { return family_.buttonRow[static_cast<size_t>(input)] + which; }

 protected:
  void queryUnloadStep(bool& cancel, int mode) override;
  void unloadStep() override;

 private:
  void build();
  ui::CommandButton& button(int index) const;
  void enableButton(int index, bool enabled);
  ViewAccess& view() const;
  bool failed(const QString& text, ui::Icon icon) const;
  void runtimeError(const char* procedure, const rt::Error& e) const;

  bool GetMeterDef();
  void FillMeterList();
  void ShowMeterValues();
  void clearValues();
  void UpdateMeterValues();
  void applyLinearRows();
  void stopScan();
  // The Freeze button; true when the form should close at the end of the click.
  bool Freeze();
  bool FreezeInputs();
  int CountInputPoints();
  bool GetPointDef();
  bool PutInputsInManual();
  void enableCalibrationButtons();
  bool BeginCalibration(int index);
  bool makeReport(SensorCalibrationDialog& dialog);
  void RestoreScanStatus();

  const MeterCalibrationFamily& family_;
  app::Timer timer_;
  FoldedPicks picks_;
  bool frozen_ = false;
  // The BLM prompts' answers taken at the last Freeze.
  std::vector<QString> answers_;
  HeldCalibrationDialog dialog_;
};

// A meter calibration form's screen slot: a fresh form per opening, held as a
// window of its view.
class MeterCalibrationScreen : public FormScreen<MeterCalibrationForm> {
 public:
  explicit MeterCalibrationScreen(const MeterCalibrationFamily& family)
      : FormScreen(family.formName, [&family] { return new MeterCalibrationForm(family); }) {}
};

// Puts the three meter calibration forms into their slots, and the report
// format question and the BLM prompts into the registry.
void registerMeterCalibrationForms(WindowRegistry& registry);
