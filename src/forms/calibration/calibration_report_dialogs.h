// The two questions a meter calibration asks when it starts a calibration
// report: the report's format (frmCalibrationReportFormat) and, for the BLM
// format, the site, transducer, equipment, tester and witness texts that the
// BLM report prints (frmBLMPrompts), which can also be taken from the header
// of an earlier BLM calibration file. Each is one object for the whole
// program, registered under its identity; neither writes anything: the
// calling form reads the answers once the dialog has closed.
#pragma once

#include <QString>
#include <array>

#include "shell/registry.h"
#include "ui/form.h"

class WindowRegistry;

// "Calibration Report": Yes - Original Format (0), Yes - BLM Format (1) or No Report (2).
class frmCalibrationReportFormat : public RegisteredWindow {
 public:
  static constexpr int kOriginalFormat = 0;
  static constexpr int kBLMFormat = 1;
  static constexpr int kNoReport = 2;

  ~frmCalibrationReportFormat() override;
  // Shows the question modally; `userSelection` holds the answer when it returns.
  void ShowTheForm();
  // 2 from the loading on, so that closing the window any other way is "No Report".
  int userSelection = kNoReport;

  // The window while it is up, else null.
  ui::Form* form() const { return form_.get(); }
  // Presses the button of the answer (0 "Yes - Original Format", 1 "Yes - BLM Format", 2 "No Report").
  void choose(int selection);

 private:
  ui::FormRef<ui::Form> form_;
};

// "BLM Report Required Information": 24 texts in the control array
// `tbInputs`, copied into the members by "Continue to Calibration". The boxes
// are empty at every showing; the members keep the texts of the last
// "Continue to Calibration" when the window is closed another way.
class frmBLMPrompts : public RegisteredWindow {
 public:
  static constexpr int kFields = 24;

  ~frmBLMPrompts() override;
  // Shows the prompts modally with empty boxes.
  void ShowTheForm();
  // True when the last showing ended with "Continue to Calibration"; a
  // showing closed by its close box is the person's cancel.
  bool continued() const { return continued_; }

  // Set by the caller before ShowTheForm: a linear meter run (no DP transducer).
  bool m_isTurbine = false;

  QString m_leaseNumber, m_meterNumber, m_producer, m_purchaser, m_meterLastInspectionDate,
      m_meterLastInspectionCondition, m_meterLastCalibrationDate, m_dpTransInfo, m_spTransInfo, m_tempTransInfo,
      m_dpTransUpperLimit, m_spTransUpperLimit, m_tempTransUpperLimit, m_calibrationEquipmentMake,
      m_calibrationEquipmentModel, m_calibrationEquipmentRange, m_calibrationEquipmentAccuracy,
      m_calibrationEquipmentLastCertificationDate, m_testerName, m_testerAffiliation, m_testerContactInformation,
      m_witnessName, m_witnessAffiliation, m_witnessContactInformation;

  // The members in the order of the text boxes.
  std::array<QString*, kFields> answers();
  // The header column of tMeterCalibrationHeader that holds each box's text,
  // in the order of the boxes.
  static const std::array<QString, kFields>& headerColumns();

  // The window while it is up, else null.
  ui::Form* form() const { return form_.get(); }
  // "Continue to Calibration".
  void continueToCalibration();
  // "Load Data From Previous Calibration Report".
  void loadFromPreviousReport();

 private:
  void build();
  ui::FormRef<ui::Form> form_;
  bool continued_ = false;
};

// The report format question and the prompts, in the registry under their identities.
void registerCalibrationReportDialogs(WindowRegistry& registry);
frmCalibrationReportFormat* calibrationReportFormatOf(const WindowRegistry& registry);
frmBLMPrompts* blmPromptsOf(const WindowRegistry& registry);
