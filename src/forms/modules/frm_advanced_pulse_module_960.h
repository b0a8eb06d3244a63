// frmAdvancedPulseModule_960: one point of an advanced pulse module of the
// flagship series (point type 141): four pulse inputs grouped as two pulse
// pairs for pulse security and fidelity checking, the fourth input usable as
// a pulse output, the prover's detector switches, the module's alarms and its
// engineering-unit daily totals. Beside its bound controls the form turns raw
// values into status texts, lays each pair out by its security level,
// colours the active alarm bits and writes the module's one-shot commands.
#pragma once

#include "forms/modules/module_point_form.h"
#include "forms/modules/apm_form_rules.h"

class frmAdvancedPulseModule_960 : public ModulePointForm {
 public:
  static constexpr qint16 kApmPointType = 141;
  // The command buttons of the form's own.
  static constexpr int kPoInputPicker = 7;
  static constexpr int kSwDetectorSwitch = 8;
  static constexpr int kDetectorReset = 9;
  static constexpr int kMarkerReset1 = 10;
  static constexpr int kMarkerReset2 = 11;
  // The level options: pair 1 Level A..E 0-4 and Marker Pulse 28, pair 2 5-9 and 29.
  static constexpr int kPair1LevelA = 0;
  static constexpr int kPair1Marker = 28;
  static constexpr int kPair2LevelA = 5;
  static constexpr int kPair2Marker = 29;
  static constexpr int kSwSwitchEnabled = 18;
  static constexpr int kSwSwitchDisabled = 19;
  // Boxes the form's rules read or fill.
  static constexpr int kPiTagBox = 13;  // 13 to 16: the inputs' tags (series 1)
  static constexpr int kPi4ConfigBox = 17;
  static constexpr int kTotalAccum1 = 18, kFrequency1 = 19, kTotalAccum2 = 20, kFrequency2 = 21;
  static constexpr int kReverse1 = 22, kReverse2 = 23, kForward1 = 24, kForward2 = 25;
  static constexpr int kBadPulseCounter = 26, kAlarmThreshold = 27, kResetThreshold = 28, kInhibitFrequency = 29;
  static constexpr int kFlowText1 = 38, kFlowText2 = 39, kFlowHolder1 = 40, kFlowHolder2 = 41;
  static constexpr int kPi4Holder = 42, kPoPi4ConfigBox = 43, kPoScanPeriod = 44, kPoInputTlp = 45;
  static constexpr int kMeterInterpolatedHolder = 51, kMasterInterpolatedHolder = 52;
  static constexpr int kMeterInterpolated = 53, kMasterInterpolated = 54;
  static constexpr int kSwitchOneBox = 55, kSwitchTwoBox = 56, kSwitchStateBox = 57, kMaxTime = 58;
  static constexpr int kBufferWarning = 59, kMaxBuffered = 60;
  // The bit check boxes: pair 1 bits 0-7, pair 2 bits 0-7, the pulse output's bits 0-1.
  static constexpr int kPair1Bit0 = 6, kPair2Bit0 = 14, kPoBit0 = 22;
  static constexpr int kAlarmLabels = 18;
  // The frames the layout rules show and hide.
  enum Frames : int {
    kPulseSecurityFrame = 0,
    kLevel1Frame,
    kLevel2Frame,
    kPulseInfoFrame,
    kInput1Frame,  // to kInput1Frame + 3
    kFidelityFrame = kInput1Frame + 4,
    kBadPulseFrame,
    kInhibitActionFrame,
    kMarker1Frame,
    kMarker2Frame,
    kFlowDirectionFrame,
    kFlow1Frame,
    kFlow2Frame,
  };
  // The two borderless columns of the fidelity frame.
  static constexpr int kFidelityTotalsFrame = kFlow2Frame + 25;
  static constexpr int kFidelityGroupsFrame = kFidelityTotalsFrame + 1;

  frmAdvancedPulseModule_960();

  // The label beside alarm bit box k (0-7 pair 1, 8-15 pair 2, 16-17 the pulse output).
  ui::Label& alarmLabel(int k) const { return control<ui::Label>(QStringLiteral("lblAlarm"), k); }
  // True while that label shows its bit active (white on red).
  bool alarmLabelActive(int k) const;
  // The status label beside switch one (0), switch two (1) and the switch state (2).
  ui::Label& detectorLabel(int k) const { return control<ui::Label>(QStringLiteral("lblDetector"), k); }
  bool pi4IsOutput() const { return mPi4IsOutput; }
  // The groups of each pair as its level option gives them.
  void ApplyLevelLayout(int option);

 protected:
  void beforeLoad() override;
  void updateDerivedControls() override;
  void optionClicked(int index) override;
  void ownButtonClicked(int index) override;
  bool validateTextBox(ui::TextBox& box) override;

 private:
  void buildPulseInputPage();
  void buildPulseOutputPage();
  void buildProverPage();
  void buildAlarmsPage();
  void buildEuDataPage();
  // An alarm bit box of `parameter` with its label (lblAlarm k).
  void alarmBit(int box, int parameter, int bit, int k, const char* caption);
  // The status texts, levels and alarm colours of the values just read.
  void UpdateStatusDisplay();
  void showPair1Totals(bool visible);
  void showPair2Totals(bool visible);
  void showBadPulseRows(const apm::Pair1Layout& layout);
  void hideEmptyGroups();
  int selectedLevel(int firstOption, int markerOption) const;
  // Writes `parameter` = 1 of the point chosen and reads the point again.
  void writeCommand(qint16 parameter);
  void swDetectorSwitch();
  // A refusal of the form's own rules: its message (if any) said, true.
  bool refuse(const std::optional<apm::Refusal>& refusal);

  bool mSeriesOne = false;
  bool mPi4IsOutput = false;
};
