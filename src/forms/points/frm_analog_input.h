// The analog input forms: frmAnalogInput for the older series (point type
// 3) and frmAnalogInput_960 for the 960 series (point type 103). Both adapt
// their layout to the device type and protocol version; the older form also
// follows the point's physical location after every read (scan period,
// scanning options, averaging and clipping, the action on failure and the
// calibration page), the 960 form shows the EU status and keeps its own key
// rule for the scan period. Both hold the AI Calibration page as a block.
#pragma once

#include "forms/calibration/ai_calibration.h"

class frmAnalogInput_960 : public PointForm {
 public:
  static constexpr int kCalibrationTab = AiCalibrationPage::kCalibrationTab;

  frmAnalogInput_960();

  // The AI Calibration page the form holds.
  AiCalibrationPage& calibration() { return calibration_; }

  // The EU status text of a status code (parameter 41).
  static QString euStatusText(const QString& codeText);

 protected:
  void beforeLoad() override;
  void updateDerivedControls() override;
  void optionClicked(int index) override;
  bool filterKey(int index, int& keyAscii) override;
  bool marksChange(int index) const override;
  void scanLock(bool scanning) override;

 private:
  void lockFailsafeValue(bool locked);

  AiCalibrationPage calibration_;
};

class frmAnalogInput : public PointForm {
 public:
  static constexpr int kCalibrationTab = AiCalibrationPage::kCalibrationTab;

  frmAnalogInput();

  // The AI Calibration page the form holds.
  AiCalibrationPage& calibration() { return calibration_; }

 protected:
  void beforeLoad() override;
  void afterLoad() override;
  void updateDerivedControls() override;
  void optionClicked(int index) override;
  bool marksChange(int index) const override;
  void scanLock(bool scanning) override;

 private:
  // A load, a point reload or a shared button call (not Copy or Paste) is running.
  bool loading() const;
  QString location() const;
  void EnableCalibrationTab();
  void ShowFailureAction();
  void ApplyLocationRules();
  // The shared dialog of all series on the 237, the single-box dialog on the others.
  ui::WindowId calibrationDialogWindow() const;

  AiCalibrationPage calibration_;
};
