// The flagship series' device information screen: its pages, the gates that
// show them, the pinning of its bindings to point 1, and the fill step that
// turns the codes read into texts.
#include "forms/settings/frm_kiv_information_960.h"
#include "dictionary/point_type_numbers.h"
#include "formkit/write_failure.h"
#include "formkit/control_arrays.h"

#include "device/device_exchange.h"
#include "device/device_requests.h"
#include "dictionary/config_data_store.h"
#include "dictionary/feature_support.h"
#include "formkit/common_handlers.h"
#include "formkit/form_data.h"
#include "dictionary/form_funcs_values.h"
#include "formkit/form_utils.h"
#include "forms/settings/settings_actions.h"
#include "runtime/ansi.h"
#include "runtime/version_text.h"
#include "ui/interaction.h"
#include "forms/window_ids.h"
#include "dictionary/device_types.h"

#include <QLineEdit>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <cmath>

namespace {

// The protocol versions from which the form shows what later firmware added:
// the Kiv960 series, the PV4400 and the Kiv960L.
using devfamily::FlagshipFeature;
using devfamily::kFromFirst;
using devfamily::kNever;
// Read each line across: kModuleInformationPage, for example, needs 2.02 on the Kiv960 series and
// 1.10 on the PV4400, and is there from the first version on the Kiv960L. gatesFor passes these
// through hasFeature, which picks the entry by device type, so a threshold changed here moves
// every control behind that gate.
constexpr FlagshipFeature kPowerTimes{"1.30", kFromFirst, kFromFirst};
constexpr FlagshipFeature kLogicalMode{"2.00", kFromFirst, kFromFirst};
constexpr FlagshipFeature kModuleInformationPage{"2.02", "1.10", kFromFirst};
// With kNever for the PV4400, that family stays on the older keypad layout at every version. It
// then falls under kOlderKeypadTab and kAutoLogoutFrame, which gatesFor compares without looking
// at the type.
constexpr FlagshipFeature kNewerKeypad{"2.02", kNever, kFromFirst};
constexpr FlagshipFeature kSamplers{"2.12", "2.20", kFromFirst};
constexpr FlagshipFeature kVirtualDo{"3.02", "2.01", kFromFirst};
// On the Kiv960 series, series 1 only.
constexpr FlagshipFeature kFastRates{"3.10", "2.20", "1.10"};
constexpr FlagshipFeature kRollover{"3.10", "2.20", kFromFirst};
constexpr FlagshipFeature kMpuLoadingPage{"3.82", "2.52", "1.62"};
constexpr FlagshipFeature kMeasurementEventLog{kNever, kNever, "1.10"};
// Kiv960 series only.
const QString kKivPlusFrame960 = QStringLiteral("1.03A");
const QString kOlderKeypadTab = QStringLiteral("1.50");
const QString kAutoLogoutFrame = QStringLiteral("1.53");
// The ARP protection: the Kiv960 series by its series byte, the PV4400 from its version, every Kiv960L.
const QString kArpSeries0 = QStringLiteral("2.15");
const QString kArpSeries1 = QStringLiteral("3.04");
const QString kArp4400 = QStringLiteral("2.10");

constexpr qint16 kKeypad = 236;

// The pages, in order.
enum Page { kGeneral, kInternet, kPoints, kOtherInformation, kSystemConfiguration, kKeypadDisplay, kExpandedIo,
            kModuleInformation, kMpuLoading };

using namespace controlarray;

// Keeps the number visible for a code without a text: 7 gives "7 - Undefined".
QString undefined(int code) { return QString::number(code) + QStringLiteral(" - Undefined"); }

bool at(const QString& v, const QString& threshold) { return rt::versionAtLeast(v, threshold); }

}  // namespace

// Works from its arguments alone and touches no control, so each gate can be reasoned about from
// type, series, version and three point counts. beforeLoad stores the result in gates_ and
// applyGates turns it into visible, hidden or re-bound controls. A count of 0, which numPoints
// also returns on a failure, closes the gates that depend on it.
frmKIVInformation_960::Gates frmKIVInformation_960::gatesFor(qint16 t, qint16 s, const QString& v, int backplanes,
                                                             int modules, int keypadPoints) {
  Gates g;
  auto has = [&](const FlagshipFeature& feature) { return devfamily::hasFeature(feature, t, v); };
  // The series byte matters for the Kiv960 only; other types pass whatever their series. A Kiv960
  // at 3.10 with series 0 therefore gets neither the 115200 rate nor the rollover frame, and with
  // series 1 it gets both.
  const bool seriesOneOrOther = t != devfamily::kKiv960 || s == 1;
  g.baud115200 = seriesOneOrOther && has(kFastRates);
  g.hideKivPlusFrame = t == 6 && !at(v, kKivPlusFrame960);
  g.powerTimesAndModbus = has(kPowerTimes);
  g.logicalMode = has(kLogicalMode);
  // Builds on g.logicalMode set the line before, so the order of these two assignments matters.
  // The page needs the logical mode's version as well as at least one backplane.
  g.expandedIo = g.logicalMode && backplanes > 0;
  g.moduleInformation = modules > 0 && has(kModuleInformationPage);
  // The layout is kept apart from g.newerKeypad, which also asks for a keypad point. A device with
  // the newer layout but no keypad point gets neither the newer page nor the older tab, because
  // both older gates test newerLayout and not g.newerKeypad.
  const bool newerLayout = has(kNewerKeypad);
  g.newerKeypad = newerLayout && keypadPoints > 0;
  g.olderKeypadTab = !newerLayout && at(v, kOlderKeypadTab);
  g.autoLogoutFrame = !newerLayout && at(v, kAutoLogoutFrame);
  g.mpuLoading = has(kMpuLoadingPage);
  g.hideStationsAndMeters = t == 11;
  g.samplers = has(kSamplers);
  g.virtualDo = has(kVirtualDo);
  // Type 6 has two thresholds, one for each series byte: version 2.15 opens the gate with series 0
  // but not with series 1, which needs 3.04. A type 6 device with another series byte has the gate
  // closed.
  g.arpProtection = (t == 6 && s == 0 && at(v, kArpSeries0)) || (t == 6 && s == 1 && at(v, kArpSeries1)) ||
                    (t == 11 && at(v, kArp4400)) || t == 15;
  g.rollover = seriesOneOrOther && has(kRollover);
  g.weightsAndMeasures = t == 15;
  g.measurementEventLog = has(kMeasurementEventLog);
  return g;
}

// --- texts of the codes -----------------------------------------------------------

QString frmKIVInformation_960::lcdStatusText(int code) {
  // The code comes from the hidden box 40. SetFormData also uses the same numbers to decide
  // whether the LCD can be asked for its firmware version, so the meanings of 0 to 4 here and the
  // tests there have to stay in step.
  switch (code) {
    case 0: return QStringLiteral("OK");
    case 1: return QStringLiteral("Invalid Display Configuration File");
    case 2: return QStringLiteral("Display Configuration File CRC Error");
    case 3: return QStringLiteral("LCD Not Installed");
    case 4: return QStringLiteral("LCD Off");
    default: return QStringLiteral("Undefined Error ") + QString::number(code);
  }
}

// Two codes share each text: 0 and 2 are the update mode, 1 and 3 the run mode. SetFormData writes
// the result to boxes 44 and 76, one in each of the two backplane frames.
QString frmKIVInformation_960::backplaneModeText(int code) {
  switch (code) {
    case 0:
    case 2: return QStringLiteral("Firmware Update Mode");
    case 1:
    case 3: return QStringLiteral("Run Mode");
    default: return undefined(code);
  }
}

QString frmKIVInformation_960::boardInstalledText(int code) {
  switch (code) {
    case 0: return QStringLiteral("Not Installed");
    case 1: return QStringLiteral("Installed");
    default: return undefined(code);
  }
}

QString frmKIVInformation_960::boardStatusText(int code) {
  switch (code) {
    case 0: return QStringLiteral("OK");
    case 1: return QStringLiteral("Comm Failure");
    default: return undefined(code);
  }
}

// Decodes the same hidden box 56 as boardStatusText, but for the other backplane frame. Code 1
// reads "Comm Failure" in box 54 and "Connected and Lost Communications" in box 77; code 2 is
// undefined in the first and "Not Connected" in the second.
QString frmKIVInformation_960::backplaneStatusText(int code) {
  switch (code) {
    case 0: return QStringLiteral("Connected and Communicating");
    case 1: return QStringLiteral("Connected and Lost Communications");
    case 2: return QStringLiteral("Not Connected");
    default: return undefined(code);
  }
}

QString frmKIVInformation_960::moduleModeText(int code) {
  switch (code) {
    case 0: return QStringLiteral("Run Mode");
    case 1: return QStringLiteral("Boot Mode");
    case 2: return QStringLiteral("Module Failure");
    default: return undefined(code);
  }
}

QString frmKIVInformation_960::moduleHealthText(int code) {
  switch (code) {
    case 0: return QStringLiteral("OK");
    case 1: return QStringLiteral("Module Not Installed");
    case 2: return QStringLiteral("Comm Failure");
    default: return undefined(code);
  }
}

// Puts the number in front of the name whether or not the code is known: 3 gives "3 - Advanced
// Pulse Module" and 5, which is not in the table, gives "5 - Undefined".
QString frmKIVInformation_960::moduleTypeText(int code) {
  struct ModuleType {
    int code;
    const char* name;
  };
  // The codes have gaps, so the table is searched by code and not indexed. The loop does not stop
  // at a match, so if a code were entered twice the later row would win.
  static constexpr ModuleType kModuleTypes[] = {
      {0, "No Module"},           {1, "AC I/O Module"},         {2, "PI 4-Point Module"},
      {3, "Advanced Pulse Module"}, {26, "MVS Module"},           {27, "Application Module"},
      {28, "RTD 3-Point Module"},   {30, "DO Relay 6-Point Module"}, {33, "HART Module"},
      {34, "T/C 4-Point Module"},   {35, "Data Logger Module"},   {36, "IEC62591 Module"},
      {43, "Network Radio Module"}};
  QString name = QStringLiteral("Undefined");
  for (const ModuleType& t : kModuleTypes)
    if (t.code == code) name = QString::fromLatin1(t.name);
  return QString::number(code) + QStringLiteral(" - ") + name;
}

// An unknown code gives an empty text here, not a numbered "Undefined" as in the other decoders,
// so box 85 then stays blank.
QString frmKIVInformation_960::lockStateText(int code) {
  switch (code) {
    case 0: return QStringLiteral("System is Unlocked");
    case 1: return QStringLiteral("System is Locked");
    default: return {};
  }
}

// --- the pages ----------------------------------------------------------------------

frmKIVInformation_960::frmKIVInformation_960()
    : PointForm(win::frmKIVInformation_960.toString(), QStringLiteral("Device Information"), pointtype::kBackplane960,
                {.tagBoxIndex = -1, .autoScan = false, .copyPaste = false}) {
  // The device's own values, the Ethernet port's, the modules', the keypad
  // display's and its program's run flag, beside the backplane of the list.
  for (qint16 type : {qint16(91), qint16(137), pointtype::kSlotModule960, kKeypad, pointtype::kUserProgram}) showAlso(type);
  // The pages must be built in the order of the Page enumerators, because applyGates and
  // tabClicked use those values as tab numbers. A page inserted or moved here without the same
  // change in the enum would make the gates hide the wrong tab.
  buildGeneral();
  buildInternet();
  buildPoints();
  buildOtherInformation();
  buildSystemConfiguration();
  buildKeypadDisplay();
  buildExpandedIo();
  buildModuleInformation();
  buildMpuLoading();
  finish();
  // The status line of the actions below the pages; empty until one runs.
  beginRow();
  addLabel(QStringLiteral("lblStatus"), -1, {});
  end();
  // The module list has no binding, so choosing an entry reads nothing by itself. This handler
  // moves the module boxes to the chosen point and reads them.
  ComboBox(5).Click = [this] { moduleListClick(); };
  settingsforms::fillPages(*this, pages());
  // These are the resetMaximum and resetOver indexes of the two records in buildMpuLoading. A
  // button number changed there must be changed here too, or it loses its handler.
  for (int reset : {4, 6, 7, 8})
    control<ui::CommandButton>(QStringLiteral("cmdReset"), reset).Click = [this, reset] { resetButtonClick(reset); };
  keepOutOfPastes();
}

// Adds a captioned text box and, if a unit is given, a label to its right. An empty tag leaves the
// box unbound, which is how the boxes filled by SetFormData are made. The unit labels take a
// running number from unitLabels_, so they cannot collide with one another; the box is returned so
// that a caller can make it display-only or size it.
ui::TextBox& frmKIVInformation_960::row(int index, const ControlBinding& tag, const QString& caption, const QString& unit) {
  ui::TextBox& b = addTextBox(kTextBox, index, tag, caption);
  if (!unit.isEmpty()) {
    sameRow();
    addLabel(QStringLiteral("lblUnit"), unitLabels_++, unit);
  }
  return b;
}

void frmKIVInformation_960::buildGeneral() {
  beginPage(QStringLiteral("General"));
  // The identity on the left, the device-wide modes on the right.
  beginRow();
  beginFrame(QStringLiteral("frColumn"), 0, {});
  row(0, ControlBinding::parameter(91, 2), QStringLiteral("Station &Name :"));
  row(1, ControlBinding::parameter(91, 0), QStringLiteral("A&ddress :"));
  row(2, ControlBinding::parameter(91, 1), QStringLiteral("&Group :"));
  makeDisplayOnly(row(3, {}, QStringLiteral("Device &Type :")));
  // These hidden boxes exist to be read from the device: SetFormData joins the text of 74 with
  // that of 75 or 79 to fill the visible box 3.
  for (auto [index, parameter] : {std::pair{74, 6}, {75, 51}, {79, 54}})
    addTextBox(kTextBox, index, ControlBinding::parameter(91, parameter)).setVisible(false);
  end();
  beginFrame(QStringLiteral("frColumn"), 1, {});
  beginFrame(controlarray::kFrame, 12, QStringLiteral("Logical Compatibility Mode"));
  beginRow();
  // The two buttons share a parameter and differ in the value given last. The index does not
  // follow the value: button 10 stands for 0 and button 9 for 1.
  addOptionButton(controlarray::kOptionButton, 10, ControlBinding::bits(91, 50, 255, 0), QStringLiteral("16-Points Per Module"));
  addOptionButton(controlarray::kOptionButton, 9, ControlBinding::bits(91, 50, 255, 1), QStringLiteral("8-Points Per Module"));
  end();
  // Holds the same parameter as the two option buttons as plain text, so that StoreReadValues can
  // take the mode last read through code(43).
  addTextBox(kTextBox, 43, ControlBinding::parameter(91, 50)).setVisible(false);
  end();
  beginFrame(controlarray::kFrame, 18, QStringLiteral("Double Precision Accumulators"));
  row(83, ControlBinding::parameter(91, 56), QStringLiteral("Rollover Value :"));
  end();
  beginFrame(controlarray::kFrame, 19, QStringLiteral("Weights && Measures Parameters"));
  // The lock state arrives here as a number; the visible box 85 is unbound and gets its words from
  // lockStateText.
  addTextBox(kTextBox, 84, ControlBinding::parameter(91, 51)).setVisible(false);
  makeDisplayOnly(row(85, {}, QStringLiteral("Status :")));
  end();
  beginFrame(controlarray::kFrame, 20, QStringLiteral("Measurement related events are logged to"));
  beginRow();
  addOptionButton(controlarray::kOptionButton, 13, ControlBinding::bits(91, 64, 255, 0), QStringLiteral("Standard Event Log"));
  addOptionButton(controlarray::kOptionButton, 14, ControlBinding::bits(91, 64, 255, 1), QStringLiteral("Weights && Measures Log"));
  end();
  end();
  end();
  end();
  borderless(control<ui::Frame>(QStringLiteral("frColumn"), 0));
  borderless(control<ui::Frame>(QStringLiteral("frColumn"), 1));
  endPage();
}

void frmKIVInformation_960::buildInternet() {
  beginPage(QStringLiteral("Internet"));
  beginRow();
  beginFrame(controlarray::kFrame, 0, QStringLiteral("Addressing"));
  row(25, ControlBinding::parameter(137, 0), QStringLiteral("MAC Address :"));
  row(23, ControlBinding::parameter(137, 1), QStringLiteral("IP Address :"));
  row(24, ControlBinding::parameter(137, 2), QStringLiteral("Subnet Mask :"));
  row(22, ControlBinding::parameter(137, 3), QStringLiteral("Gateway Address :"));
  end();
  beginFrame(controlarray::kFrame, 5, QStringLiteral("Address to Use"));
  addOptionButton(controlarray::kOptionButton, 0, ControlBinding::bits(137, 14, 255, 0), QStringLiteral("Device Address"));
  addOptionButton(controlarray::kOptionButton, 1, ControlBinding::bits(137, 14, 255, 1), QStringLiteral("Slave Address"));
  addOptionButton(controlarray::kOptionButton, 2, ControlBinding::bits(137, 14, 255, 2), QStringLiteral("Either Device or Slave"));
  row(37, ControlBinding::parameter(137, 15), QStringLiteral("Slave Address :"));
  end();
  end();
  beginRow();
  const QString seconds = QStringLiteral("Seconds");
  beginFrame(controlarray::kFrame, 1, QStringLiteral("KIV Plus Protocol"));
  row(27, ControlBinding::parameter(137, 4), QStringLiteral("IP Port Number :"));
  row(28, ControlBinding::parameter(137, 6), QStringLiteral("Inactivity Time :"), seconds);
  row(29, ControlBinding::parameter(137, 8), QStringLiteral("Keep Alive Time :"), seconds);
  row(30, ControlBinding::parameter(137, 5), QStringLiteral("Active Connections :"));
  // Buttons 101 and 102 act on live connections, and beforeLoad disables both when the view is not
  // online.
  addCommandButton(controlarray::kCommandButton, 101, QStringLiteral("Reset All Connections"));
  end();
  beginFrame(controlarray::kFrame, 4, QStringLiteral("Modbus"));
  row(36, ControlBinding::parameter(137, 9), QStringLiteral("IP Port Number :"));
  row(35, ControlBinding::parameter(137, 11), QStringLiteral("Inactivity Time :"), seconds);
  row(34, ControlBinding::parameter(137, 13), QStringLiteral("Keep Alive Time :"), seconds);
  row(33, ControlBinding::parameter(137, 10), QStringLiteral("Active Connections :"));
  addCommandButton(controlarray::kCommandButton, 102, QStringLiteral("Reset All Connections"));
  end();
  end();
  beginRow();
  beginFrame(controlarray::kFrame, 17, QStringLiteral("ARP Protection"));
  beginRow();
  addOptionButton(controlarray::kOptionButton, 12, ControlBinding::bits(137, 16, 255, 1), QStringLiteral("Enabled"));
  addOptionButton(controlarray::kOptionButton, 11, ControlBinding::bits(137, 16, 255, 0), QStringLiteral("Disabled"));
  end();
  row(82, ControlBinding::parameter(137, 17), QStringLiteral("Packet Queue Limit :"));
  end();
  // This frame has no gate of its own: applyGates hides it together with the MPU Loading page.
  beginFrame(controlarray::kFrame, 23, QStringLiteral("Gratuitous ARP"));
  beginRow();
  addOptionButton(controlarray::kOptionButton, 15, ControlBinding::bits(137, 176, 255, 1), QStringLiteral("Enabled"));
  addOptionButton(controlarray::kOptionButton, 16, ControlBinding::bits(137, 176, 255, 0), QStringLiteral("Disabled"));
  end();
  row(97, ControlBinding::parameter(137, 177), QStringLiteral("GARP Init Timer :"), QStringLiteral("mins"));
  addCommandButton(controlarray::kCommandButton, 9, QStringLiteral("Reset Init Timer"));
  row(98, ControlBinding::parameter(137, 179), QStringLiteral("GARP Frequency :"), QStringLiteral("secs"));
  end();
  end();
  endPage();
}

void frmKIVInformation_960::buildPoints() {
  beginPage(QStringLiteral("Points"));
  // Two columns, the greatest number the device allows and the number in use.
  auto pointRow = [this](int labelIndex, const QString& caption, int maxBox, const ControlBinding& maxTag,
                         int activeBox, const ControlBinding& activeTag) {
    beginRow();
    // A row that a gate may hide needs a label with a fixed number, such as 11, 18 or 74, so that
    // applyGates can reach it. Rows passed as -1 are not gated and take a running number from
    // unitLabels_.
    ui::Label& label = labelIndex >= 0 ? addLabel(controlarray::kLabel, labelIndex, caption)
                                       : addLabel(QStringLiteral("lblPoints"), unitLabels_++, caption);
    label.setWidth(1500);
    addTextBox(kTextBox, maxBox, maxTag).setWidth(1100);
    // An activeBox of -1 leaves out the second column; Events and Alarms have only a maximum.
    if (activeBox >= 0) addTextBox(kTextBox, activeBox, activeTag).setWidth(1100);
    end();
  };
  beginRow();
  beginFrame(QStringLiteral("frColumn"), 2, {});
  beginRow();
  addLabel(QStringLiteral("lblPoints"), unitLabels_++, {}).setWidth(1500);
  addLabel(QStringLiteral("lblPoints"), unitLabels_++, QStringLiteral("Maximum")).setWidth(1100);
  addLabel(QStringLiteral("lblPoints"), unitLabels_++, QStringLiteral("Active")).setWidth(1100);
  end();
  pointRow(-1, QStringLiteral("Events :"), 10, ControlBinding::parameter(91, 8), -1, {});
  pointRow(-1, QStringLiteral("Alarms :"), 11, ControlBinding::parameter(91, 9), -1, {});
  pointRow(-1, QStringLiteral("PIDs :"), 4, ControlBinding::parameter(91, 10), 7, ControlBinding::parameter(91, 15));
  pointRow(-1, QStringLiteral("FSTs :"), 6, ControlBinding::parameter(91, 12), 8, {});
  pointRow(11, QStringLiteral("Stations :"), 19, ControlBinding::parameter(91, 11), 9, ControlBinding::parameter(91, 16));
  pointRow(18, QStringLiteral("Samplers :"), 26, {}, 18, ControlBinding::parameter(91, 39));
  pointRow(74, QStringLiteral("Virtual DO :"), 80, {}, 81, ControlBinding::parameter(91, 52));
  // The counts the device keeps as floating point values read as whole numbers.
  showWholeNumbers({4, 6, 19, 7, 9, 18, 5, 20, 21});
  // The maxima 12 and 24 are fixed texts with no parameter behind them, which is why their boxes
  // are unbound and display-only. applyGates writes the 12 again, since it may have cleared that
  // box.
  TextBox(26).setText(QStringLiteral("12"));
  TextBox(80).setText(QStringLiteral("24"));
  for (int unbound : {8, 26, 80}) makeDisplayOnly(TextBox(unbound));
  end();
  beginFrame(controlarray::kFrame, 14, {});
  row(5, ControlBinding::parameter(91, 11), QStringLiteral("Meter Runs :"));
  row(20, ControlBinding::parameter(91, 17), QStringLiteral("Orifice :"));
  row(21, ControlBinding::parameter(91, 18), QStringLiteral("Linear :"));
  end();
  end();
  borderless(control<ui::Frame>(QStringLiteral("frColumn"), 2));
  endPage();
}

void frmKIVInformation_960::buildOtherInformation() {
  beginPage(QStringLiteral("Other Information"));
  // The firmware on the left, the boot image and the power times on the right.
  beginRow();
  beginFrame(QStringLiteral("Frame3"), 0, {});
  // The firmware's name and revision whole ("W68001X    Ver3.30").
  ui::TextBox& version = row(13, ControlBinding::parameter(91, 3), QStringLiteral("Version Name :"));
  if (QLineEdit* edit = version.lineEdit()) version.setMinimumTextWidth(edit->fontMetrics().averageCharWidth() * 20);
  row(15, ControlBinding::parameter(91, 4), QStringLiteral("Time Created :"));
  row(14, ControlBinding::parameter(91, 5), QStringLiteral("Vendor ID :"));
  row(17, ControlBinding::parameter(91, 23), QStringLiteral("MPU Loading :"));
  end();
  beginFrame(QStringLiteral("Frame3"), 1, {});
  row(12, ControlBinding::parameter(91, 37), QStringLiteral("Boot Version :"));
  row(16, ControlBinding::parameter(91, 38), QStringLiteral("Time Created :"));
  beginFrame(controlarray::kFrame, 3, {});
  row(31, ControlBinding::parameter(91, 47), QStringLiteral("Last Power Down Time :"));
  row(32, ControlBinding::parameter(91, 48), QStringLiteral("Last Power Up Time :"));
  end();
  end();
  end();
  borderless(control<ui::Frame>(QStringLiteral("Frame3"), 0));
  borderless(control<ui::Frame>(QStringLiteral("Frame3"), 1));
  endPage();
}

void frmKIVInformation_960::buildSystemConfiguration() {
  beginPage(QStringLiteral("System Configuration"));
  for (int k = 0; k < 4; ++k) {
    // Box, parameter and caption are all derived from k: k = 2 gives box 3, parameter 33 and the
    // caption "Baud Rate Generator 2 :". The box number is one higher because combo box 0 is the
    // backplane list. The rates are put in by beforeLoad, as the last one depends on the device.
    addComboBox(controlarray::kComboBox, k + 1, ControlBinding::bits(91, 31 + k, 0, 1),
                QStringLiteral("Baud Rate Generator %1 :").arg(k));
  }
  beginRow();
  addLabel(QStringLiteral("Label1"), 5, QStringLiteral("WARNING:"));
  addLabel(QStringLiteral("Label1"), 4, QStringLiteral("Changing these parameters may cause permanent loss of communication."));
  end();
  endPage();
}

// The bindings given here are those of the older keypad layout. For the newer one applyGates binds
// the same controls to the keypad point and to the keypad program, so a change to a control of
// this page usually has to be made in both places.
void frmKIVInformation_960::buildKeypadDisplay() {
  beginPage(QStringLiteral("Keypad Display"));
  beginRow();
  beginFrame(controlarray::kFrame, 8, QStringLiteral("LCD Master Switch"));
  beginRow();
  addOptionButton(controlarray::kOptionButton, 7, ControlBinding::bits(91, 24, 255, 1), QStringLiteral("&On"));
  addOptionButton(controlarray::kOptionButton, 8, ControlBinding::bits(91, 24, 255, 0), QStringLiteral("O&ff"));
  end();
  end();
  beginFrame(controlarray::kFrame, 7, QStringLiteral("LCD Status"));
  makeDisplayOnly(addTextBox(kTextBox, 39));
  // Holds the LCD status code. SetFormData reads it for the words in box 39 and again to decide
  // what box 41 can show.
  addTextBox(kTextBox, 40, ControlBinding::parameter(91, 28)).setVisible(false);
  end();
  beginFrame(controlarray::kFrame, 10, QStringLiteral("LCD Firmware Version"));
  makeDisplayOnly(addTextBox(kTextBox, 41));
  end();
  end();
  beginFrame(controlarray::kFrame, 6, QStringLiteral("LCD Backlight Power Saving Mode"));
  beginRow();
  // Buttons 5 and 6 have no parameter. Their state is derived from the inactivity time in box 38,
  // where 0 means disabled.
  addOptionButton(controlarray::kOptionButton, 5, {}, QStringLiteral("Ena&bled"));
  addOptionButton(controlarray::kOptionButton, 6, {}, QStringLiteral("Di&sabled"));
  end();
  row(38, ControlBinding::parameter(91, 30), QStringLiteral("Inactivity Time :"), QStringLiteral("minutes"));
  end();
  beginFrame(controlarray::kFrame, 9, QStringLiteral("LCD Video Mode"));
  beginRow();
  addOptionButton(controlarray::kOptionButton, 3, ControlBinding::bits(91, 29, 255, 0), QStringLiteral("&Dark Text on Light Background"));
  addOptionButton(controlarray::kOptionButton, 4, ControlBinding::bits(91, 29, 255, 1), QStringLiteral("&Light Text on Dark Background"));
  end();
  end();
  beginRow();
  beginFrame(controlarray::kFrame, 11, QStringLiteral("Auto Logout Period"));
  row(42, ControlBinding::parameter(91, 49), {}, QStringLiteral("minutes"));
  end();
  beginFrame(controlarray::kFrame, 13, QStringLiteral("Logout Scroll Time"));
  // Stays unbound unless the newer keypad layout binds it in applyGates; with the older layout the
  // whole frame 13 is hidden.
  row(73, {}, {}, QStringLiteral("seconds"));
  end();
  end();
  endPage();
}

void frmKIVInformation_960::buildExpandedIo() {
  beginPage(QStringLiteral("Expanded I/O"));
  addComboBox(controlarray::kComboBox, 0, ControlBinding::pointList(87), QStringLiteral("Backplane :"));
  // Frames 15 and 16 are two views of the same backplane, and applyGates shows one of them by the
  // series byte. Both are filled from the same values: boxes 44 and 76 from 55, boxes 54 and 77
  // from 56, and box 78 copies box 48. The controls of the hidden frame must therefore stay, as
  // the visible one draws on them.
  beginFrame(controlarray::kFrame, 15, {});
  makeDisplayOnly(row(44, {}, QStringLiteral("System Mode :")));
  makeDisplayOnly(row(45, {}, QStringLiteral("Board Installed :")));
  makeDisplayOnly(row(54, {}, QStringLiteral("Board Status :")));
  row(50, ControlBinding::parameter(87, 7), QStringLiteral("Addressable Slots :"));
  row(52, ControlBinding::parameter(87, 9), QStringLiteral("Board Voltage :"));
  row(53, ControlBinding::parameter(87, 10), QStringLiteral("Module Voltage :"));
  row(51, ControlBinding::parameter(87, 8), QStringLiteral("Board Temperature :"));
  beginRow();
  beginFrame(QStringLiteral("Frame1"), 0, QStringLiteral("Boot Image"));
  row(46, ControlBinding::parameter(87, 4), QStringLiteral("Part Number :"));
  row(47, ControlBinding::parameter(87, 2), QStringLiteral("Version :"));
  end();
  beginFrame(QStringLiteral("Frame1"), 1, QStringLiteral("Firmware Image"));
  row(49, ControlBinding::parameter(87, 5), QStringLiteral("Part Number :"));
  row(48, ControlBinding::parameter(87, 3), QStringLiteral("Version :"));
  end();
  end();
  // The raw codes for mode, status and board installed, which SetFormData translates for the
  // visible boxes.
  for (auto [index, parameter] : {std::pair{55, 0}, {56, 1}, {57, 6}})
    addTextBox(kTextBox, index, ControlBinding::parameter(87, parameter)).setVisible(false);
  end();
  beginFrame(controlarray::kFrame, 16, {});
  makeDisplayOnly(row(76, {}, QStringLiteral("System Mode :")));
  makeDisplayOnly(row(77, {}, QStringLiteral("Board Status :")));
  makeDisplayOnly(row(78, {}, QStringLiteral("Software Version :")));
  end();
  borderless(Frame(15));
  borderless(Frame(16));
  // The texts of the codes are longer than the values beside them.
  for (int b : {44, 45, 54, 76, 77, 78}) TextBox(b).setWidth(2600);
  endPage();
}

// Text boxes on this page carry indexes from 58 to 72, and BuildModuleDefList finds them by that
// range. A module box added with a number outside it would stay on module 1 when another module is
// chosen.
void frmKIVInformation_960::buildModuleInformation() {
  beginPage(QStringLiteral("Module Information"));
  addComboBox(controlarray::kComboBox, 5, {}, QStringLiteral("Module :"));
  beginRow();
  beginFrame(QStringLiteral("Frame2"), 0, {});
  makeDisplayOnly(row(61, {}, QStringLiteral("Module Type :")));
  row(67, ControlBinding::parameter(139, 11), QStringLiteral("Description :"));
  row(62, ControlBinding::parameter(139, 7), QStringLiteral("Flash Part Number :"));
  row(64, ControlBinding::parameter(139, 6), QStringLiteral("Flash Revision :"));
  row(65, ControlBinding::parameter(139, 8), QStringLiteral("Flash Build Date :"));
  row(63, ControlBinding::parameter(139, 10), QStringLiteral("Serial Number :"));
  end();
  beginFrame(QStringLiteral("Frame2"), 1, {});
  makeDisplayOnly(row(68, {}, QStringLiteral("System Mode :")));
  makeDisplayOnly(row(66, {}, QStringLiteral("Board Health :")));
  row(59, ControlBinding::parameter(139, 4), QStringLiteral("Boot Part Number :"));
  row(69, ControlBinding::parameter(139, 3), QStringLiteral("Boot Revision :"));
  row(60, ControlBinding::parameter(139, 5), QStringLiteral("Boot Build Date :"));
  row(58, ControlBinding::parameter(139, 9), QStringLiteral("Data :"));
  end();
  end();
  borderless(control<ui::Frame>(QStringLiteral("Frame2"), 0));
  borderless(control<ui::Frame>(QStringLiteral("Frame2"), 1));
  for (auto [index, parameter] : {std::pair{72, 0}, {70, 1}, {71, 2}})
    addTextBox(kTextBox, index, ControlBinding::parameter(139, parameter)).setVisible(false);
  endPage();
}

void frmKIVInformation_960::buildMpuLoading() {
  beginPage(QStringLiteral("MPU Loading"));
  row(91, ControlBinding::parameter(91, 23), QStringLiteral("Instant MPU Load :"));
  beginRow();
  struct Diagnostic {
    int frame;
    const char* caption;
    int enable, period, current, maximum, threshold, over, alarming;
    int resetMaximum, resetOver;
    int firstParameter;
  };
  // The parameters of a diagnostic are consecutive, counted from firstParameter: the first uses 65
  // to 71 and the second 73 to 79. The threshold of the second, for example, is box 95 at
  // parameter 73 + 4 = 77. The box and button numbers follow no such pattern and are listed one by
  // one, in the order of the fields above.
  for (const Diagnostic& d : {Diagnostic{21, "Diagnostic 1", 0, 87, 88, 89, 90, 86, 1, 4, 8, 65},
                              Diagnostic{22, "Diagnostic 2", 2, 92, 93, 94, 95, 96, 3, 6, 7, 73}}) {
    const int p = d.firstParameter;
    auto tag = [p](int offset) { return ControlBinding::parameter(91, p + offset); };
    beginFrame(controlarray::kFrame, d.frame, QString::fromLatin1(d.caption));
    addCheckBox(controlarray::kCheckBox, d.enable, tag(0), QStringLiteral("Enable"));
    row(d.period, tag(1), QStringLiteral("Period :"), QStringLiteral("seconds"));
    row(d.current, tag(2), QStringLiteral("Current Average :"));
    row(d.maximum, tag(3), QStringLiteral("Maximum Average :"));
    sameRow();
    addCommandButton(QStringLiteral("cmdReset"), d.resetMaximum, QStringLiteral("Reset"));
    row(d.threshold, tag(4), QStringLiteral("Threshold :"), QStringLiteral("%"));
    row(d.over, tag(5), QStringLiteral("Over Threshold % :"));
    sameRow();
    addCommandButton(QStringLiteral("cmdReset"), d.resetOver, QStringLiteral("Reset"));
    addCheckBox(controlarray::kCheckBox, d.alarming, tag(6), QStringLiteral("Alarming Enable"));
    end();
  }
  end();
  endPage();
}

// --- opening ------------------------------------------------------------------------

qint16 frmKIVInformation_960::numPoints(qint16 pointType) const {
  // Without a parent view or a configuration, and on a read error, the count is 0. Callers need no
  // error handling of their own, but cannot tell a failure from a device that has no such points.
  ViewAccess* view = parentView();
  if (!view || !view->Config()) return 0;
  try {
    return view->Config()->NumPoints(pointType, true);
  } catch (const rt::Error&) {
    return 0;
  }
}

// The order matters. The gates come first because the rate lists and applyGates use them. pinTags
// comes last because applyGates gives several controls new bindings without a point, and these
// must be moved to point 1 as well.
void frmKIVInformation_960::beforeLoad() {
  const qint16 t = kivType();
  const qint16 s = kivSeries();
  const QString v = protocolVersion();
  gates_ = gatesFor(t, s, v, numPoints(pointtype::kBackplane960), numPoints(pointtype::kSlotModule960), numPoints(kKeypad));
  for (int k = 1; k <= 4; ++k) {
    ui::ComboBox& list = ComboBox(k);
    // Clearing first keeps the rates from being listed twice when the form loads again.
    list.Clear();
    for (const char* rate : {"300", "600", "1200", "2400", "4800", "9600", "19200", "38400", "57600"})
      list.AddItem(QString::fromLatin1(rate));
    // Appended as the tenth entry, at index 9, so the indexes of the nine common rates are the
    // same on every device.
    if (gates_.baud115200) list.AddItem(QStringLiteral("115200"));
  }
  if (!isOnlineView()) {
    // The numbers in use are the device's own to count.
    for (int b : {7, 9, 18, 20, 21, 81}) {
      makeDisplayOnly(TextBox(b));
      TextBox(b).setEnabled(false);
    }
    cmdButton(101).setEnabled(false);
    cmdButton(102).setEnabled(false);
  }
  applyGates();
  pinTags();
}

void frmKIVInformation_960::applyGates() {
  const qint16 t = kivType();
  const Gates& g = gates_;
  ui::TabStrip& tabs = SSTab();
  // Some gates here only hide: the control was built visible and is left alone when the gate is
  // open. Others pass the gate straight to setVisible and so set both states.
  if (g.hideKivPlusFrame) Frame(1).setVisible(false);
  borderless(Frame(3));
  Frame(3).setVisible(g.powerTimesAndModbus);
  Frame(4).setVisible(g.powerTimesAndModbus);
  Frame(12).setVisible(g.logicalMode);
  // Without a device online the mode can be seen but not changed.
  if (g.logicalMode && !isOnlineView()) {
    OptionButton(9).setEnabled(false);
    OptionButton(10).setEnabled(false);
  }
  tabs.setTabVisible(kExpandedIo, g.expandedIo);
  if (g.expandedIo) {
    const bool series1 = kivSeries() == 1;
    Frame(15).setVisible(!series1);
    Frame(16).setVisible(series1);
  }
  tabs.setTabVisible(kModuleInformation, g.moduleInformation);
  if (g.moduleInformation) {
    ui::ComboBox& modules = ComboBox(5);
    modules.Clear();
    // Entry i stands at list index i - 1, so index 0 is module 1; moduleListClick adds the 1 back.
    // The list is disabled while index 0 is set because that handler returns at once for a
    // disabled list. Without this, filling the list could start a read before afterLoad has built
    // mModuleDefs.
    const qint16 n = numPoints(pointtype::kSlotModule960);
    for (int i = 1; i <= n; ++i) modules.AddItem(QString::number(i));
    modules.setEnabled(false);  // no click of its own
    modules.setListIndex(0);
    modules.setEnabled(true);
  }
  // Hidden first, then shown by whichever layout applies. When the newer layout has no keypad
  // point, neither branch shows it and the page stays hidden.
  tabs.setTabVisible(kKeypadDisplay, false);
  if (g.newerKeypad) {
    // The master switch of the newer layout is the run flag of the keypad's user program, so its
    // two buttons are bound to the point where that program was found. FindKeypadDisplayProgram
    // returns 0 when there is none, and the 0 is passed on as it is.
    const qint16 n = FindKeypadDisplayProgram();
    tabs.setTabVisible(kKeypadDisplay, true);
    bindControl(OptionButton(7), ControlBinding::bits(94, 4, 255, 1, n));
    bindControl(OptionButton(8), ControlBinding::bits(94, 4, 255, 0, n));
    bindControl(TextBox(40), ControlBinding::parameter(236, 1));
    bindControl(OptionButton(3), ControlBinding::bits(236, 2, 255, 0));
    bindControl(OptionButton(4), ControlBinding::bits(236, 2, 255, 1));
    bindControl(TextBox(38), ControlBinding::parameter(236, 3));
    bindControl(TextBox(42), ControlBinding::parameter(236, 4));
    bindControl(TextBox(73), ControlBinding::parameter(236, 5));
    Frame(13).setVisible(true);
  } else {
    // Asked again because g.newerKeypad is also false for a newer layout without keypad points,
    // and in that case the older tab must not appear.
    const bool newerLayout = devfamily::hasFeature(kNewerKeypad, t, protocolVersion());
    if (!newerLayout) {
      tabs.setTabVisible(kKeypadDisplay, g.olderKeypadTab);
      Frame(11).setVisible(g.autoLogoutFrame);
    }
    Frame(13).setVisible(false);
  }
  tabs.setTabVisible(kMpuLoading, g.mpuLoading);
  if (!g.mpuLoading) Frame(23).setVisible(false);
  if (g.hideStationsAndMeters) {
    Frame(14).setVisible(false);
    Label(11).setVisible(false);
    TextBox(19).setVisible(false);
    TextBox(9).setVisible(false);
  }
  // Set before the gate is looked at and cleared again below when there are no samplers, so the
  // result does not depend on what an earlier load left in the box.
  TextBox(26).setText(QStringLiteral("12"));
  Label(18).setVisible(g.samplers);
  TextBox(26).setVisible(g.samplers);
  TextBox(18).setVisible(g.samplers);
  if (!g.samplers) TextBox(26).setText({});
  Label(74).setVisible(g.virtualDo);
  TextBox(80).setVisible(g.virtualDo);
  TextBox(81).setVisible(g.virtualDo);
  // The number of virtual DOs in use is parameter 55 on these two families; the Kiv960 series
  // keeps the parameter 52 given in buildPoints. The rollover value further down is the other way
  // round: the build step has the parameter of the other families, and type 6 is moved to 53.
  if (g.virtualDo && (devfamily::isPv4400(t) || devfamily::isKiv960L(t))) bindControl(TextBox(81), ControlBinding::parameter(91, 55));
  Frame(17).setVisible(g.arpProtection);
  Frame(18).setVisible(g.rollover);
  if (g.rollover && t == 6) bindControl(TextBox(83), ControlBinding::parameter(91, 53));
  Frame(19).setVisible(g.weightsAndMeasures);
  Frame(20).setVisible(g.measurementEventLog);
  settingsforms::showEveryTab(tabs);
}

void frmKIVInformation_960::pinTags() {
  // Everything but the backplane (which follows the point list) and the
  // keypad's master switch (already at its program's point) is of point 1.
  for (ui::Control* c : controls()) {
    const ControlBinding* bound = binding(*c);
    // Unbound controls have nothing to pin, and bindings marked as fixed or faulty are left as
    // they are.
    if (!bound || bound->FixedPoint || bound->Fault) continue;
    const qint16 type = bound->Tag.PointType;
    if (type == pointtype::kBackplane960 || type == pointtype::kUserProgram) continue;
    bindControl(*c, bound->at(1));
  }
}

// Reads parameter 0 of every user program in one request and returns the point number of the first
// whose text contains "KeypadDisplay" in any case. A match in the third entry, i = 2, returns 3.
// The result is 0 if there are no programs, no configuration, a failed read or no match.
qint16 frmKIVInformation_960::FindKeypadDisplayProgram() {
  const qint16 n = numPoints(pointtype::kUserProgram);
  ViewAccess* view = parentView();
  if (n <= 0 || !view || !view->Config()) return 0;
  ParameterList list;
  for (qint16 i = 1; i <= n; ++i) list.push_back({{pointtype::kUserProgram, i, 0}, {}});
  if (FormFuncs::tellReadFailure(view->Config()->ReadValues(list)) != 0) return 0;
  for (size_t i = 0; i < list.size(); ++i)
    if (view->Config()->ValueText(list[i]).contains(QStringLiteral("KeypadDisplay"), Qt::CaseInsensitive))
      return static_cast<qint16>(i + 1);
  return 0;
}

// Both steps need the finished load: the first goes through the control definitions and the second
// takes the texts just read.
void frmKIVInformation_960::afterLoad() {
  BuildModuleDefList();
  StoreReadValues();
}

void frmKIVInformation_960::BuildModuleDefList() {
  // Slot 0 holds the number of entries and the positions in formDef.Controls start at slot 1. With
  // 12 matching boxes the vector has 13 elements and slot 0 is 12. A 0 there makes moduleListClick
  // return without reading.
  mModuleDefs.assign(1, 0);
  if (numPoints(pointtype::kSlotModule960) < 1) return;
  for (size_t i = 0; i < formDef.Controls.size(); ++i) {
    const ControlDef& d = formDef.Controls[i];
    const ui::Control& c = Controls(d.ControlPosition);
    if (d.ControlKind != kControlTextBox || c.Index() < 58 || c.Index() > 72) continue;
    mModuleDefs.push_back(static_cast<qint16>(i));
  }
  mModuleDefs[0] = static_cast<qint16>(mModuleDefs.size() - 1);
}

// Turns the text of a box into a whole number, rounding to the nearest: "1.6" gives 2. A value
// that is not finite or lies beyond the int range gives 0, as the conversion below could not hold
// it. Since 0 is also a real code, often the one shown as "OK", the result alone does not prove
// that a value was read.
int frmKIVInformation_960::code(int textBox) const {
  const double v = FormFuncs::StringToDouble(TextBox(textBox).Text());
  if (!std::isfinite(v) || std::fabs(v) > 2147483647.0) return 0;
  return static_cast<int>(std::lround(v));
}

// Keeps the values as last read from the device. It has to run after each read, which is why both
// afterLoad and moduleListClick end with it; called after an edit, it would take the user's entry
// for the device's value.
void frmKIVInformation_960::StoreReadValues() {
  mOldPIDs = static_cast<qint16>(code(7));
  mOldStations = static_cast<qint16>(code(9));
  mOldSamplers = static_cast<qint16>(code(18));
  mOldOrificeRuns = static_cast<qint16>(code(20));
  mOldLinearRuns = static_cast<qint16>(code(21));
  mOldLogicalMode = static_cast<qint16>(code(43));
  mOldVirtualDO = static_cast<qint16>(code(81));
  // Kept as text, because code() would round the value and turn one beyond the int range into 0.
  mOldRollover = TextBox(83).Text();
  mRolloverWarned = false;
}

// --- the fill step ---------------------------------------------------------------

QString frmKIVInformation_960::readLcdFirmwareVersion() {
  DeviceRequests* device = parentView() && parentView()->Config() ? parentView()->Config()->as<DeviceRequests>() : nullptr;
  if (!device) return QStringLiteral("Read Failed");
  // Function 7, then the 16-bit numbers 1 and 1, low byte first.
  const QByteArray ask("\x07\x01\x00\x01\x00", 5);
  // The request is built with its length of 5 stated, since it contains zero bytes and would
  // otherwise end at the first of them.
  const DeviceReply reply = exchange(*device, opcode::kDeviceImage, ask);
  if (!reply.answered()) return QStringLiteral("Read Failed");
  // The version is the 20 characters at frame bytes 55 to 74; a reply too
  // short to hold them has no version to show.
  constexpr int kFirst = 55 - 6;
  constexpr int kLength = 20;
  // The reply's buffer starts at frame byte 6, so frame byte 55 is found at offset 49, while
  // received() counts from the start of the frame. The test is thus 49 + 6 + 20 = 75 bytes, just
  // enough to include byte 74.
  if (reply.received() < kFirst + 6 + kLength) return QStringLiteral("Read Failed");
  QByteArray bytes(reinterpret_cast<const char*>(reply.buffer().data()) + kFirst, kLength);
  return rt::fromAnsi(bytes).trimmed();
}

void frmKIVInformation_960::updateDerivedControls() {
  PointForm::updateDerivedControls();
  SetFormData();
}

// Derives the unbound texts and states from the bound boxes, many of them hidden, so it must run
// after those have been filled. It can be repeated freely, but with the LCD present and on, each
// online run also sends a request to the device for the firmware version.
void frmKIVInformation_960::SetFormData() {
  lockActionsWhenReadOnly();
  // Each step stands alone: a failure is shown and the next step runs.
  auto step = [this](auto&& body) {
    // Only rt::Error is caught. One code that cannot be shown leaves its own box as it was and
    // does not keep the other boxes from being filled.
    try {
      body();
    } catch (const rt::Error& e) {
      ui::reportError(Name() + QStringLiteral(":SetFormData Error "), e, ui::Icon::Information);
    }
  };
  step([&] {
    // An inactivity time of 0 means that power saving is off, so the time box is open for entry
    // only when the time is not 0 and the form is not read-only.
    OptionButton(code(38) != 0 ? 5 : 6).setValue(true);
    TextBox(38).setEnabled(code(38) != 0 && !mReadOnly);
  });
  step([&] { TextBox(39).setText(lcdStatusText(code(40))); });
  step([&] {
    ui::TextBox& version = TextBox(41);
    // Emptied first, so that a case without a text below, such as an undefined LCD code online or
    // code 3 off-line, does not leave an old version standing.
    version.setText({});
    const int lcd = code(40);
    if (isOnlineView()) {
      if (lcd >= 0 && lcd <= 2) version.setText(readLcdFirmwareVersion());
      else if (lcd == 3) version.setText(QStringLiteral("Not installed"));
      else if (lcd == 4) version.setText(QStringLiteral("Not available when LCD is Off"));
    } else if (lcd != 3) {
      version.setText(QStringLiteral("Not available Off-Line"));
    }
  });
  step([&] {
    const QString mode = backplaneModeText(code(55));
    TextBox(44).setText(mode);
    TextBox(76).setText(mode);
  });
  step([&] { TextBox(45).setText(boardInstalledText(code(57))); });
  step([&] {
    TextBox(54).setText(boardStatusText(code(56)));
    TextBox(77).setText(backplaneStatusText(code(56)));
  });
  step([&] { TextBox(78).setText(TextBox(48).Text()); });
  step([&] { TextBox(68).setText(moduleModeText(code(70))); });
  step([&] { TextBox(66).setText(moduleHealthText(code(71))); });
  step([&] { TextBox(61).setText(moduleTypeText(code(72))); });
  step([&] {
    const qint16 t = kivType();
    const QString sep = QStringLiteral("  ");
    // A series byte other than 1 gets the fixed suffix. With series byte 1 the suffix comes from
    // the device, from box 75 for type 6 and from box 79 for the PV4400 and the Kiv960L; for other
    // types the box keeps its text.
    if (kivSeries() != 1) TextBox(3).setText(TextBox(74).Text() + QStringLiteral("  Series 1"));
    else if (t == 6) TextBox(3).setText(TextBox(74).Text() + sep + TextBox(75).Text());
    else if (devfamily::isPv4400(t) || devfamily::isKiv960L(t)) TextBox(3).setText(TextBox(74).Text() + sep + TextBox(79).Text());
  });
  step([&] { TextBox(85).setText(lockStateText(code(84))); });
}

void frmKIVInformation_960::tabClicked() {
  PointForm::tabClicked();
  const int tab = SSTab().Tab();
  if (tab == kExpandedIo) ComboBox(0).SetFocus();
  else if (tab == kModuleInformation) ComboBox(5).SetFocus();
}

// --- the module list ------------------------------------------------------------

void frmKIVInformation_960::moduleListClick() {
  ui::ComboBox& list = ComboBox(5);
  // A disabled list means that applyGates is setting the index itself, and a 0 in slot 0 means
  // that there are no module boxes to read.
  if (!list.Enabled() || mModuleDefs[0] == 0) return;
  // A click during a read is counted: the read that runs serves it once more.
  if (mModuleClickCount > 0) {
    ++mModuleClickCount;
    return;
  }
  // The dialog and the reads below may end with the form closed, so self is tested after them
  // before any member is touched again.
  ui::FormRef<frmKIVInformation_960> self(this);
  mModuleClickCount = 1;
  const bool wasBusy = busy();
  setBusy(true);
  // Resets the click count and the busy state on every way out of the function, exceptions
  // included. If the count stayed above 0, later clicks would only be counted and never served. It
  // does nothing when the form is gone.
  struct EndOfRead {
    ui::FormRef<frmKIVInformation_960>& form;
    bool wasBusy;
    ~EndOfRead() {
      if (!form) return;
      form->mModuleClickCount = 0;
      form->setBusy(wasBusy);
    }
  } end{self, wasBusy};
  while (mModuleClickCount > 0) {
    // Edits of the form go first, as a point change takes them: saved on the
    // user's word, else read again with the rest, so that what shows is the device's.
    bool saved = false, wholeForm = false;
    if (mDataChanged) {
      // Once there are edits the read covers the whole form, whatever the answer, so that
      // discarded entries are replaced by the device's values.
      wholeForm = true;
      if (FormFuncs::AskToSaveChanges() == static_cast<int>(ui::Answer::Yes)) saved = FormFuncs::SaveFormData(*this, formDef);
      if (!self) return;
    }
    // Taken anew on each pass, so a repeated pass serves the entry selected by then and not the
    // one that started the read.
    const qint16 module = static_cast<qint16>(list.ListIndex() + 1);
    formDef.RefreshList.clear();
    for (size_t i = 1; i < mModuleDefs.size(); ++i) {
      ControlDef& d = formDef.Controls[static_cast<size_t>(mModuleDefs[i])];
      // The definition and the control's binding both carry the point number and are moved
      // together. An existing binding keeps all but its point; a box without one gets its
      // parameter from the definition.
      d.PointNumber = module;
      ui::Control& c = Controls(d.ControlPosition);
      const ControlBinding* bound = binding(c);
      bindControl(c, bound ? bound->at(module) : ControlBinding::parameter(pointtype::kSlotModule960, d.Parameter, module));
      formDef.RefreshList.push_back(mModuleDefs[i]);
    }
    // An empty refresh list stands for the whole form; otherwise only the module boxes collected
    // above are read. It is emptied again after the read so that the next one is not limited to
    // them.
    if (wholeForm) formDef.RefreshList.clear();
    FormFuncs::GetFormData(*this, formDef);
    formDef.RefreshList.clear();
    if (!self) return;
    SetFormData();
    // Comes after the read and the fill step, so the form ends the pass as unmodified and the next
    // click does not ask about saving.
    ClearDataChanged();
    if (saved) ReconnectToKiv();
    if (!self) return;
    StoreReadValues();
    // Several clicks during a read are served by one more pass. Three of them bring the count to
    // 4; it drops to 3, is set to 1, and the next pass ends the loop.
    if (--mModuleClickCount > 0) mModuleClickCount = 1;
  }
}
