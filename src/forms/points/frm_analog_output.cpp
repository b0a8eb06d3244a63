// The analog output forms: their binding tables, and the older form's
// Scanning Mode layout and mapping.
#include "forms/points/frm_analog_output.h"
#include "formkit/scanning_mode.h"

#include "dictionary/form_funcs_values.h"
#include "runtime/convert.h"

#include <cmath>
#include "forms/window_ids.h"

namespace {

// The Scanning Mode option buttons of the older form and the mode values of parameter 10.
constexpr int kScanEnabled = 0;
constexpr int kScanDisabled = 1;
constexpr int kModeAuto = 12;
constexpr int kModeManual = 10;
constexpr int kModeDisabled = 11;
constexpr int kModeValueBox = 13;
constexpr int kScanningFrame = 0;
constexpr int kScanningModeFrame = 4;
constexpr ScanningModeControls kScanningMode{kScanningFrame, kScanningModeFrame, kScanEnabled, kScanDisabled,
                                             kModeAuto,      kModeManual,        kModeDisabled, kModeValueBox};

}  // namespace

frmAnalogOutput::frmAnalogOutput() : PointForm(win::frmAnalogOutput.toString(), QStringLiteral("Analog Output"), 4) {
  pointSelector(QStringLiteral("A&nalog Outputs :"));

  beginPage(QStringLiteral("General"));
  box(0, Bind::pointNumber(), "Point Number :", kDisplay);
  box(1, 6, "&Value :");
  box(2, 1, "Un&its :");
  box(3, 4, "&Low Reading EU :");
  box(4, 5, "&High Reading EU :");
  activeAlarmsRow(10, 5, 8);
  scanningOptions(kScanningFrame, kScanEnabled, kScanDisabled, {7, 128, 0});
  options(kScanningModeFrame, "&Scanning Mode",
          {{kModeAuto, "Auto", {}}, {kModeManual, "Manual", {}}, {kModeDisabled, "Disabled", {7, 128, 128}}})
      .setVisible(false);
  enabledOrDisabled(1, "Ala&rming", 2, 3, {7, 16, 16});
  box(11, 11, "Ma&nual Value :", kHidden);
  box(12, 12, "Ph&ysical Value :", kDisplay | kHidden);
  box(kModeValueBox, 10, {}, kDisplay | kHidden);
  endPage();

  beginPage(QStringLiteral("Advanced"));
  box(7, 9, "&Raw D/A Output :", kDisplay);
  box(8, 2, "Adjusted D/A &0% :");
  box(9, 3, "Adjusted D/A &100% :");
  options(2, "&Value on Power Reset", {{4, "Low EU", {7, 8, 8}}, {5, "Retain Last Value", {7, 8, 0}}});
  rbxAlarming(3, 6, 7);
  endPage();
  finish();
}

bool frmAnalogOutput::hasScanningMode() const { return ::hasScanningMode(kivType(), protocolVersion()); }

void frmAnalogOutput::beforeLoad() {
  if (!hasScanningMode()) return;
  showScanningModeFrame(*this, kScanningMode);
  setRowCaption(TextBox(1), QStringLiteral("Auto &Value :"));
  // Manual Value and Physical Value, with their captions.
  TextBox(11).setVisible(true);
  TextBox(12).setVisible(true);
}

void frmAnalogOutput::updateDerivedControls() {
  if (hasScanningMode()) showScanningMode(*this, kScanningMode);
}

void frmAnalogOutput::optionClicked(int index) {
  if (busy()) return;
  // The changes made here are not mapped again.
  setBusy(true);
  followScanningMode(*this, kScanningMode, index);
  setBusy(false);
}

frmAnalogOutput_960::frmAnalogOutput_960()
    : PointForm(win::frmAnalogOutput_960.toString(), QStringLiteral("Analog Output"), 104) {
  pointSelector(QStringLiteral("A&nalog Outputs :"));

  beginPage(QStringLiteral("General"));
  box(0, Bind::pointNumber(), "P&oint Number :", kDisplay);
  box(1, 12, "Au&to Value :");
  box(2, 1, "Un&its :");
  box(3, 10, "&Low Reading EU :");
  box(4, 11, "&High Reading EU :");
  activeAlarmsRow(10, 5, 6, QStringLiteral("Active Alar&ms :"));
  options(0, "&Scanning Mode",
          {{0, "Auto", {2, 255, 1}}, {8, "Manual", {2, 255, 2}}, {1, "Disabled", {2, 255, 0}}});
  box(11, 14, "Ma&nual Value :");
  box(13, 16, "Ph&ysical Value :", kDisplay);
  endPage();

  beginPage(QStringLiteral("Advanced"));
  box(7, 13, "&Raw D/A Output :", kDisplay);
  box(8, 8, "Adjusted D/A &0% :");
  box(9, 9, "Adjusted D/A &100% :");
  options(2, "&Value After &Reset or Power Fail",
          {{5, "Retain Last Value", {7, 255, 0}}, {4, "Use Failsafe Value", {7, 255, 1}}});
  box(12, 15, "&Failsafe Value :");
  endPage();

  beginPage(QStringLiteral("Alarms"));
  alarmingAndRbx(1, 2, {3, 255, 1}, 3);
  endPage();
  finish();
}
