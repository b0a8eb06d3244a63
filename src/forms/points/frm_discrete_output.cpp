// The discrete output form: binding table, the Marlix 237 layout, the
// output type's reshaping of the form and the Scanning Mode mapping.
#include "forms/points/frm_discrete_output.h"
#include "formkit/scanning_mode.h"
#include "formkit/control_arrays.h"

#include "dictionary/device_families.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/form_ops.h"
#include "runtime/convert.h"
#include "forms/window_ids.h"

#include <cmath>

namespace {

constexpr int kTimeOnBox = 1;
constexpr int kTimeOnLength = 7;
constexpr int kModeValueBox = 12;
// The DOUT types.
constexpr int kLatched = 4;
constexpr int kTimeDuration = 5;
constexpr int kToggle = 6;
constexpr int kTdoToggle = 7;
// The Scanning frame and the three-way Scanning Mode.
constexpr int kScanEnabled = 8;
constexpr int kScanDisabled = 9;
constexpr int kModeAuto = 18;
constexpr int kModeDisabled = 19;
constexpr int kModeManual = 20;
// Frames of the General page.
constexpr int kStateFrame = 0;
constexpr int kMomentaryFrame = 1;
constexpr int kScanningFrame = 3;
constexpr int kAlarmingFrame = 5;
constexpr int kScanningModeFrame = 7;
constexpr ScanningModeControls kScanningMode{kScanningFrame, kScanningModeFrame, kScanEnabled, kScanDisabled,
                                             kModeAuto,      kModeManual,        kModeDisabled, kModeValueBox};
constexpr int kManualOutputFrame = 8;
constexpr int kPhysicalOutputFrame = 9;

}  // namespace

frmDiscreteOutput::frmDiscreteOutput()
    : PointForm(win::frmDiscreteOutput.toString(), QStringLiteral("Discrete Output"), 2, {.tagBoxIndex = 0}) {
  pointSelector(QStringLiteral("&Discrete Outputs :"), QStringLiteral("Ta&g :"));

  beginPage(QStringLiteral("General"));
  pointNumberRow(QStringLiteral("Point Number :"));
  box(kTimeOnBox, 1, "Ti&me On :");
  options(kStateFrame, "S&tate", {{0, "On", {3, 1, 1}}, {1, "Off", {3, 1, 0}}});
  options(kMomentaryFrame, "Mome&ntary", {{2, "On", {4, 1, 1}}, {3, "Off", {4, 1, 0}}});
  options(kManualOutputFrame, "&Manual Output", {{21, "On", {16, 255, 1}}, {22, "Off", {16, 255, 0}}})
      .setVisible(false);
  beginFrame(controlarray::kFrame, kPhysicalOutputFrame, QStringLiteral("Physical Output")).setVisible(false);
  beginRow();
  // Shown only: the buttons are disabled and the labels beside them keep the captions readable.
  addOptionButton(controlarray::kOptionButton, 24, bindingOf(Bits{17, 255, 1})).setEnabled(false);
  addLabel(controlarray::kLabel, 18, QStringLiteral("On"));
  addOptionButton(controlarray::kOptionButton, 23, bindingOf(Bits{17, 255, 0})).setEnabled(false);
  addLabel(controlarray::kLabel, 19, QStringLiteral("Off"));
  end();
  end();
  options(2, "D&OUT Type",
          {{kLatched, "Latched", {4, 10, 0}},
           {kTimeDuration, "Time Duration", {4, 10, 8}},
           {kToggle, "Toggle", {4, 10, 2}},
           {kTdoToggle, "TDO Toggle", {4, 10, 10}}});
  scanningOptions(kScanningFrame, kScanEnabled, kScanDisabled, {4, 128, 0});
  options(kScanningModeFrame, "&Scanning Mode",
          {{kModeAuto, "Auto", {}}, {kModeManual, "Manual", {}}, {kModeDisabled, "Disabled", {4, 128, 128}}})
      .setVisible(false);
  options(kAlarmingFrame, "Ala&rming", {{13, "Enabled", {14, 16, 16}}, {12, "Disabled", {14, 16, 0}}})
      .setVisible(false);
  activeAlarmsRow(2, 11, 5);
  box(kModeValueBox, 15, {}, kDisplay | kHidden);
  endPage();

  beginPage(QStringLiteral("Advanced"));
  box(3, 6, "A&ccumulated Value : ");
  options(4, "&Status on Power Reset", {{10, "Off", {4, 16, 16}}, {11, "Retain Last Status", {4, 16, 0}}});
  endPage();

  beginPage(QStringLiteral("TDO Parameters"));
  box(4, 8, "&Cycle Time :");
  sameRow();
  addLabel(QStringLiteral("lblCycleSeconds"), -1, QStringLiteral("Seconds"));
  box(5, 9, "&0% Count :");
  sameRow();
  addLabel(QStringLiteral("lblZeroSeconds"), -1, QStringLiteral("Seconds"));
  box(6, 10, "&100% Count :");
  sameRow();
  addLabel(QStringLiteral("lblFullSeconds"), -1, QStringLiteral("Seconds"));
  box(7, 11, "&Low Reading EU :");
  box(8, 12, "&High Reading EU :");
  box(9, 13, "EU &Value :");
  box(10, 7, "U&nits :");
  endPage();

  beginPage(QStringLiteral("Alarms"));
  rbxAlarming(6, 14, 14);
  endPage();
  finish();
}

bool frmDiscreteOutput::hasScanningMode() const { return ::hasScanningMode(kivType(), protocolVersion()); }

void frmDiscreteOutput::beforeLoad() {
  SSTab().setTabVisible(kTdoTab, false);
  SSTab().setTabVisible(kAlarmsTab, false);
  SSTab().setTab(0);
  if (!devfamily::isMarlix237(kivType())) return;
  Frame(kAlarmingFrame).setVisible(true);
  SSTab().setTabVisible(kAlarmsTab, true);
  if (!hasScanningMode()) return;
  Frame(kStateFrame).setCaption(QStringLiteral("Au&to Output"));
  showScanningModeFrame(*this, kScanningMode);
  Frame(kManualOutputFrame).setVisible(true);
  Frame(kPhysicalOutputFrame).setVisible(true);
}

void frmDiscreteOutput::afterLoad() {
  // The TDO counts take digits and one decimal separator whatever their data type.
  for (int i : {4, 5, 6}) setKeyFilter(i, kKeyFilterUnsignedDecimal);
  TextBox(kTimeOnBox).setMaxLength(kTimeOnLength);
}

void frmDiscreteOutput::updateDerivedControls() {
  if (hasScanningMode()) showScanningMode(*this, kScanningMode);
}

void frmDiscreteOutput::optionClicked(int index) {
  // Also while the engine fills the form, so that the form follows the point read.
  // What each output type shows: the timed-output tab, the time on locked, the momentary frame.
  struct OutputType {
    int option;
    bool tdoTab, timeOnLocked, momentary;
  };
  static constexpr OutputType kOutputTypes[] = {{kLatched, false, false, true},
                                                {kTimeDuration, true, true, false},
                                                {kTdoToggle, true, true, false},
                                                {kToggle, true, false, false}};
  for (const OutputType& t : kOutputTypes) {
    if (t.option != index) continue;
    SSTab().setTabVisible(kTdoTab, t.tdoTab);
    lockKeepingTabStop(TextBox(kTimeOnBox), t.timeOnLocked);
    Frame(kMomentaryFrame).setEnabled(t.momentary);
    OptionButton(2).setEnabled(t.momentary);
    OptionButton(3).setEnabled(t.momentary);
    return;
  }
  if ((index == kModeAuto || index == kModeManual || index == kModeDisabled) && OptionButton(index).Value())
    followScanningMode(*this, kScanningMode, index);
}

bool frmDiscreteOutput::filterKey(int index, int& keyAscii) {
  if (index != kTimeOnBox) return false;
  keepUnsignedDecimalKey(TextBox(index), keyAscii);
  return true;
}
