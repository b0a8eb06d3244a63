// frmHart_960: the HART channel form's controls, bindings and layouts, its
// channel list, the termination resistor, the A/D presets of a file and the
// calibration of the channel.
#include "forms/modules/frm_hart_960.h"
#include "formkit/write_failure.h"

#include "device/flagship_points.h"
#include "device/module_types.h"
#include "dictionary/config_source.h"
#include "dictionary/device_families.h"
#include "dictionary/tlp_text.h"
#include "dictionary/view_access.h"
#include "formkit/common_handlers.h"
#include "formkit/control_arrays.h"
#include "formkit/form_utils.h"
#include "forms/calibration/calibration_dialog.h"
#include "runtime/convert.h"
#include "shell/registry.h"
#include "forms/window_ids.h"
#include "ui/interaction.h"
#include "views/views.h"
#include "dictionary/form_funcs_values.h"

#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <array>

namespace {

using namespace controlarray;

const QString& kOptionButtonName = kOptionButton;
const QString kDeviceFrame = QStringLiteral("devFrame");
const QString kColumn = QStringLiteral("fraColumn");
const QString kInUseFrame = QStringLiteral("fraInUse");
const QString kCodesFrame = QStringLiteral("fraCodes");

// The controls of field device d (0 to 4) whose indices the form keeps in lists.
struct DeviceControls {
  int skip, pvOnly, processVariables, dynamicVariables, update;  // poll mode options
  int retain, failsafe, downloadPv;                                // PV on reset / failure
  int pvUnits, svUnits, tvUnits, fvUnits;                          // hidden unit-code labels
  std::array<int, 4> slotUnits;
  int sensorUnits, rangeUnits;
  int alarmingOff, alarmingOn;  // extended alarming options
  int alarmCode, alarmNames, lowAlarm, highAlarm, deadband, downloadValue, livePv;
  int inUseLive, inUseFailsafe, inUseDownload, inUseCode, inUseText;
};

DeviceControls deviceControls(int d) {
  static constexpr int kPvUnits[] = {242, 255, 265, 275, 285};
  static constexpr int kSvUnits[] = {243, 254, 264, 274, 284};
  static constexpr int kTvUnits[] = {244, 253, 263, 273, 283};
  static constexpr int kFvUnits[] = {245, 252, 262, 272, 282};
  static constexpr int kSlotUnits[4][5] = {
      {246, 259, 269, 279, 289}, {247, 258, 268, 278, 288}, {248, 257, 267, 277, 287}, {249, 256, 266, 276, 286}};
  static constexpr int kSensorUnits[] = {250, 261, 271, 281, 291};
  static constexpr int kRangeUnits[] = {251, 260, 270, 280, 290};
  static constexpr int kAlarmingOff[] = {32, 59, 64, 67, 72};
  static constexpr int kAlarmingOn[] = {37, 46, 65, 66, 73};
  static constexpr int kAlarmCode[] = {237, 238, 235, 236, 239};
  static constexpr int kAlarmNames[] = {207, 216, 221, 226, 231};
  static constexpr int kLow[] = {208, 215, 222, 225, 232};
  static constexpr int kHigh[] = {205, 218, 219, 228, 229};
  static constexpr int kDeadband[] = {209, 214, 223, 224, 233};
  static constexpr int kDownload[] = {206, 217, 220, 227, 230};
  static constexpr int kLive[] = {240, 243, 244, 245, 246};
  static constexpr int kInUseLive[] = {25, 61, 62, 69, 70};
  static constexpr int kInUseFailsafe[] = {30, 60, 63, 68, 71};
  static constexpr int kInUseCode[] = {241, 247, 249, 251, 253};
  static constexpr int kInUseText[] = {242, 248, 250, 252, 254};
  DeviceControls c{};
  c.skip = 14 + 7 * d;
  c.pvOnly = 12 + 7 * d;
  c.processVariables = 13 + 7 * d;
  c.dynamicVariables = 17 + 7 * d;
  c.update = 15 + 7 * d;
  c.retain = 50 + 2 * d;
  c.failsafe = 49 + 2 * d;
  c.downloadPv = 74 + d;
  c.pvUnits = kPvUnits[d];
  c.svUnits = kSvUnits[d];
  c.tvUnits = kTvUnits[d];
  c.fvUnits = kFvUnits[d];
  for (int s = 0; s < 4; ++s) c.slotUnits[static_cast<size_t>(s)] = kSlotUnits[s][d];
  c.sensorUnits = kSensorUnits[d];
  c.rangeUnits = kRangeUnits[d];
  c.alarmingOff = kAlarmingOff[d];
  c.alarmingOn = kAlarmingOn[d];
  c.alarmCode = kAlarmCode[d];
  c.alarmNames = kAlarmNames[d];
  c.lowAlarm = kLow[d];
  c.highAlarm = kHigh[d];
  c.deadband = kDeadband[d];
  c.downloadValue = kDownload[d];
  c.livePv = kLive[d];
  c.inUseLive = kInUseLive[d];
  c.inUseFailsafe = kInUseFailsafe[d];
  c.inUseDownload = 81 + d;
  c.inUseCode = kInUseCode[d];
  c.inUseText = kInUseText[d];
  return c;
}

ControlBinding tag84(int parameter) { return ControlBinding::parameter(84, parameter); }
ControlBinding tag84Bits(int parameter, int mask, int value) { return ControlBinding::bits(84, parameter, mask, value); }
ControlBinding tag85(int parameter) { return ControlBinding::parameter(85, parameter); }

// Frames of the form's own (the Part's frames keep their numbers below 100).
enum OwnFrame {
  kIoTypeFrame = 100,
  kCommModeFrame,
  kOutputModeFrame,
  kScanningFrame,
  kEuFrame,
  kAdValuesFrame,
  kAoResetFrame,
  kPassThroughFrame,
  kCalibrationFrame,
  kFirstDeviceFrame = 120,  // eight frames a device page from here
};

// A note of several lines, wrapped at a width of about 90 characters: a
// wrapped label asks its layout for the height of that width, so the page
// is as tall as the note needs and no taller.
void wrapNote(ui::Label& note) {
  QLabel* label = note.label();
  label->setWordWrap(true);
  label->setMaximumWidth(label->fontMetrics().averageCharWidth() * 90);
}

}  // namespace

const QString frmHart_960::kCalibrationNote = QStringLiteral(
    "Analog Input Calibration:  In order to calibrate the Analog Input for this HART card, confirm the device "
    "values are either not being used, or the device(s) poll mode is \"Skip This Device\".  This will ensure that "
    "values being used for control or as inputs to calculations (meter runs) do not get updated unexpectedly when "
    "the HART Communicator is attached to the channel.  Following the completion of the calibration routine, "
    "ensure the device poll mode is configured back to the proper setting.");

const QString frmHart_960::kGeneralNote = QStringLiteral(
    "NOTE:\r\n\r\nHART field devices used for control may be configured to accept either the analog signal or a "
    "HART parameter as its input.\r\n\r\nPlacing the Output Mode to Manual will prevent the analog value of the "
    "channel from being written to by another task but it does not prevent HART parameters from being "
    "changed.\r\n\r\nIf the field HART device is configured to accept a HART parameter then there is no provision "
    "for preventing the HART point type parameters from being written to the device.");

frmHart_960::frmHart_960()
    : PointForm(win::frmHart_960.toString(), QStringLiteral("HART"), kHartPointType,
                [this] {
                  PointFormOptions o;
                  o.tagBoxIndex = -1;
                  o.openingPoint = [this](qint16 given) { return openingChannel(given); };
                  // The 237's channel list is the engine's; the flagship series' names each channel's place.
                  o.enginePointList = [this] { return devfamily::isMarlix237(kivType()); };
                  o.formSteps.ownPointChange = [this] { SetFormDef(); };
                  return o;
                }()) {
  // The 237's installed-module box is bound to point type 20 at run time, on the 237 only.
  showAlso(kExtendedPointType);
  buildTopRow();
  buildGeneralPage();
  buildAdvancedPage();
  buildCalibrationPage();
  for (int d = 1; d <= 5; ++d) buildDevicePage(d);
  finish();
  fitBoxesAndPages();
  SaveExtendedTags();
  ComboBox(2).Click = [this] { ioTypeChosen(); };
  // The count of devices in multidrop sets the device tabs shown.
  ComboBox(1).Click = [this] {
    if (!filling_) showIoTypeFrames();
  };
  for (ui::Control* c : controls()) {
    if (c->Kind() != ui::ControlKind::TextBox || c->Name() != kTextBox) continue;
    const int index = c->Index();
    c->MouseMove = [this, index](int, int, int x, int y) { TextBox_MouseMove(index, x, y); };
  }
  toolTip_ = new ui::ToolTipBox(this);
  toolTip_->setObjectName(QStringLiteral("picToolTip"));
  toolTip_->hide();
}

// --- the controls ---------------------------------------------------------------------------

void frmHart_960::buildTopRow() {
  beginRow();
  addComboBox(kComboBox, 0, ControlBinding::pointList(85), QStringLiteral("&Point Number :"));
  addTextBox(kTextBox, 200, tag85(0), QStringLiteral("&Tag :"));
  // The installed modules of a 237 (bound on the 237 only).
  addTextBox(kTextBox, 202).setVisible(false);
  end();
}

void frmHart_960::buildGeneralPage() {
  beginPage(QStringLiteral("General"));
  beginRow();
  // Three columns of frames, so that the page is no taller than a screen.
  ui::Frame& left = beginFrame(kColumn, 0);
  borderless(left);
  optionColumn(kIoTypeFrame, QStringLiteral("I/O Type"),
               {{0, "Analog Input", {1, 1, 0}}, {1, "Analog Output", {1, 1, 1}}});
  ui::ComboBox& ioType = addComboBox(kComboBox, 2, bindingOf(Bits{1, 255, 2}), QStringLiteral("I/O Type :"));
  ioType.AddItem(QStringLiteral("Analog Input"));
  ioType.setItemData(0, 0);
  ioType.AddItem(QStringLiteral("Analog Output"));
  ioType.setItemData(1, 1);
  box(5, 0, "Version :", kDisplay);
  box(6, Bind(), {}, kDisplay);
  ui::ComboBox& devices = addComboBox(kComboBox, 1, bindingOf(Bits{3, 255, 2}), QStringLiteral("Devices :"));
  for (int n = 1; n <= 5; ++n) {
    devices.AddItem(QString::number(n));
    devices.setItemData(n - 1, n);
  }
  box(193, Bind(), "Comm Status :", kDisplay);
  box(201, Bind(), "Integrity :", kDisplay);
  optionColumn(kCommModeFrame, QStringLiteral("Communication &Mode"),
               {{5, "Disabled", {2, 3, 0}}, {9, "Point to Point", {2, 3, 1}}, {7, "Multidrop", {2, 3, 2}}});
  optionColumn(kMasterModeFrame, QStringLiteral("Master Mode"),
               {{18, "Primary", {2, 128, 0}}, {23, "Secondary", {2, 128, 128}}});
  end();

  ui::Frame& middle = beginFrame(kColumn, 1);
  borderless(middle);
  optionColumn(kOutputModeFrame, QStringLiteral("&Output Mode"),
               {{3, "Auto", {5, 3, 1}}, {8, "Manual", {5, 3, 2}}, {2, "Disabled", {5, 3, 0}}});
  optionColumn(kScanningFrame, QStringLiteral("Analog &Scanning"),
               {{4, "Enabled", {5, 3, 1}}, {6, "Disabled", {5, 3, 0}}});
  beginFrame(kFrame, kEuFrame, QStringLiteral("&EU"));
  box(8, 8, "&EU Value :", kDisplay);
  box(4, 16, "&Low Reading EU :");
  box(7, 17, "&High Reading EU :");
  addTextBox(kTextBox, 255, tag84(50), QStringLiteral("Units Tag :"));
  end();
  beginFrame(kFrame, kOutputValuesFrame, QStringLiteral("Output Values"));
  box(9, 11, "Ma&nual Value :");
  box(11, 12, "Au&to Value :");
  box(10, 13, "Physical Value :", kDisplay);
  end();
  beginFrame(kFrame, kTerminationFrame, QStringLiteral("250 Ohm Termination Resistor"));
  beginRow();
  addOptionButton(kOptionButtonName, kResistorEnabled, {}, QStringLiteral("Enabled"));
  addOptionButton(kOptionButtonName, kResistorDisabled, {}, QStringLiteral("Disabled"));
  end();
  end();
  end();

  ui::Frame& right = beginFrame(kColumn, 2);
  borderless(right);
  beginFrame(kFrame, kAdValuesFrame, QStringLiteral("A/D Values"));
  box(2, 18, "Raw A/D Input :", kDisplay);
  box(204, 14, "Raw D/A Output :", kDisplay);
  box(0, 19, "Adjusted A/D 0% :", kDisplay);
  box(1, 20, "Adjusted A/D 100% :", kDisplay);
  end();
  beginFrame(kFrame, kAoResetFrame, QStringLiteral("Analog Output EU &Value on Reset"));
  addOptions({{10, "Retain Last Value", {9, 1, 0}}, {11, "Use Failsafe Value", {9, 1, 1}}});
  box(12, 10, "&Failsafe Value :");
  end();
  beginFrame(kDeviceFrame, 0, QStringLiteral("Channel I/O Alarming"));
  beginRow();
  addOptionButton(kOptionButtonName, 44, tag84Bits(0, 255, 0), QStringLiteral("Disabled"));
  addOptionButton(kOptionButtonName, 39, tag84Bits(0, 255, 1), QStringLiteral("Enabled"));
  end();
  makeDisplayOnly(addTextBox(kTextBox, 213, ControlBinding::activeAlarms(84, 1), QStringLiteral("Active Alarm :")));
  addTextBox(kTextBox, 212, tag84(2), QStringLiteral("AI Lo&w Alarm :"));
  addTextBox(kTextBox, 211, tag84(3), QStringLiteral("AI Hi&gh Alarm :"));
  addTextBox(kTextBox, 210, tag84(4), QStringLiteral("AI Alarm &Deadband :"));
  end();
  end();
  end();

  ui::Label& note = addLabel(QStringLiteral("Label2"), -1, kGeneralNote);
  wrapNote(note);
  note_ = &note;
  // The channel's comm status and alarm codes, which the page spells out: hidden, out of the rows.
  ui::Frame& codes = beginFrame(kCodesFrame, 0);
  addLabel(kLabel, 292, {}, tag85(4));
  addTextBox(kTextBox, 234, tag84(1));
  end();
  codes.setVisible(false);
  endPage();
}

void frmHart_960::buildAdvancedPage() {
  beginPage(QStringLiteral("Advanced"));
  optionColumn(kPassThroughFrame, QStringLiteral("Pa&ss Through"),
               {{47, "Disabled", {6, 255, 0}},
                {48, "Enabled - Strip all bytes, including preambles, before message.", {6, 255, 1}},
                {16, "Enabled - Don't alter the message, return all bytes.", {6, 255, 2}}});
  box(kParameter7Box, 7, "&Timeout :");
  unitText("Label", 236, "milliseconds");
  endPage();
}

void frmHart_960::buildCalibrationPage() {
  beginPage(QStringLiteral("Calibration"));
  ui::Label& note = addLabel(QStringLiteral("Label1"), -1, kCalibrationNote);
  wrapNote(note);
  beginFrame(kFrame, kCalibrationFrame, QStringLiteral("Analog Input"));
  box(3, 8, "Freeze Value :", kDisplay);
  beginRow();
  addCommandButton(kCommandButton, kVerify, QStringLiteral("Verify"));
  addCommandButton(kCommandButton, kCalibrate, QStringLiteral("Cali&brate"));
  end();
  end();
  endPage();
}

void frmHart_960::buildDevicePage(int device) {
  const int d = device - 1;
  const int b = hart::deviceBlock(device);
  const int x = hart::extendedBlock(device);
  const int t = 36 * d;  // the text boxes of device d are device 1's plus 36 d
  const DeviceControls c = deviceControls(d);
  const int frames = kFirstDeviceFrame + 8 * d;
  auto column = [&](int k) { borderless(beginFrame(kColumn, 10 + 4 * d + k)); };

  beginPage(QStringLiteral("Device %1").arg(device));
  beginRow();
  column(0);
  beginFrame(kFrame, frames, QStringLiteral("Poll &Mode"));
  addOptions({{c.skip, "Skip This Device", {b, 127, 0}},
              {c.pvOnly, "PV Only", {b, 127, 1}},
              {c.processVariables, "Process Variables", {b, 127, 2}},
              {c.dynamicVariables, "Dynamic Variables", {b, 127, 3}}});
  // Update is a group of its own: where it is a flag beside the poll mode
  // (bit 7), choosing it keeps the mode chosen.
  borderless(beginFrame(QStringLiteral("fraUpdate"), device));
  addOptions({{c.update, "Update", {b, 127, 4}}});
  end();
  end();
  optionColumn(28 + d, QStringLiteral("Process Variables on &Reset"),
               {{c.retain, "Retain Last Value", {b + 9, 255, 0}},
                {c.failsafe, "Use Failsafe Value", {b + 9, 255, 1}},
                {c.downloadPv, "Use Download PV", {b + 9, 255, 2}}});
  // The extended in-use selection beside the poll mode: it shows and hides with the extended parameters.
  beginFrame(kInUseFrame, device, QStringLiteral("In Use Selection"));
  addOptions({{c.inUseLive, "Live Value", {}}, {c.inUseFailsafe, "Failsafe Value", {}}, {c.inUseDownload, "Download Value", {}}});
  bindControl(OptionButton(c.inUseLive), tag84Bits(x + 7, 255, 0));
  bindControl(OptionButton(c.inUseFailsafe), tag84Bits(x + 7, 255, 1));
  bindControl(OptionButton(c.inUseDownload), tag84Bits(x + 7, 255, 2));
  makeDisplayOnly(addTextBox(kTextBox, c.inUseText, {}, QStringLiteral("In Use Status :")));
  end();
  end();

  column(1);
  beginFrame(kFrame, frames + 1, QStringLiteral("HART"));
  box(30 + t, b + 1, "Poll Addres&s :", kDisplay);
  box(29 + t, b + 4, "Ta&g :");
  box(195 + d, Bind(), "Status :", kDisplay);
  box(48 + t, b + 3, "Actual Scan Period :", kDisplay);
  box(31 + t, b + 5, "Device Status :", kDisplay);
  box(32 + t, b + 6, "Active Alarms :", kDisplay);
  box(33 + t, b + 7, "Current (mA) :", kDisplay);
  box(34 + t, b + 8, "% of Range :", kDisplay);
  end();
  beginFrame(kDeviceFrame, device, QStringLiteral("Extended Parameters"));
  beginRow();
  addLabel(QStringLiteral("lblAlarming"), device, QStringLiteral("Alarming"));
  addOptionButton(kOptionButtonName, c.alarmingOff, tag84Bits(x, 255, 0), QStringLiteral("Disabled"));
  addOptionButton(kOptionButtonName, c.alarmingOn, tag84Bits(x, 255, 1), QStringLiteral("Enabled"));
  end();
  makeDisplayOnly(
      addTextBox(kTextBox, c.alarmNames, ControlBinding::activeAlarms(84, x + 1), QStringLiteral("Active Alarm :")));
  addTextBox(kTextBox, c.lowAlarm, tag84(x + 2), QStringLiteral("Lo&w Alarm :"));
  addTextBox(kTextBox, c.highAlarm, tag84(x + 3), QStringLiteral("Hi&gh Alarm :"));
  addTextBox(kTextBox, c.deadband, tag84(x + 4), QStringLiteral("Alarm &Deadband :"));
  addTextBox(kTextBox, c.downloadValue, tag84(x + 5), QStringLiteral("Download PV :"));
  makeDisplayOnly(addTextBox(kTextBox, c.livePv, tag84(x + 6), QStringLiteral("Live PV :")));
  end();
  end();

  buildDeviceValueColumns(device);
  end();

  // The codes the device keeps beside the values (status, units, alarm and
  // in-use codes), which the page spells out: hidden, out of the rows.
  ui::Frame& codes = beginFrame(kCodesFrame, device);
  addLabel(kLabel, 293 + d, {}, tag85(b + 2));
  const std::pair<int, int> units[] = {{c.pvUnits, 10}, {c.svUnits, 13}, {c.tvUnits, 16}, {c.fvUnits, 19},
                                       {c.slotUnits[0], 23}, {c.slotUnits[1], 26}, {c.slotUnits[2], 29},
                                       {c.slotUnits[3], 32}, {c.sensorUnits, 39}, {c.rangeUnits, 43}};
  for (const auto& [label, offset] : units) addLabel(kLabel, label, {}, tag85(b + offset));
  addTextBox(kTextBox, c.alarmCode, tag84(x + 1));
  addTextBox(kTextBox, c.inUseCode, tag84(x + 8));
  end();
  codes.setVisible(false);
  endPage();
}

// The device's variables, dynamic variables, identity and ranges: the page's
// third and fourth columns, bound to the device's block of point type 85.
void frmHart_960::buildDeviceValueColumns(int device) {
  const int d = device - 1;
  const int b = hart::deviceBlock(device);
  const int t = 36 * d;
  const int frames = kFirstDeviceFrame + 8 * d;
  auto column = [&](int k) { borderless(beginFrame(kColumn, 10 + 4 * d + k)); };
  column(2);
  beginFrame(kFrame, frames + 2, QStringLiteral("Process Variables"));
  // Each variable's units beside its value, from the unit code read with it:
  // as wide as the longest unit text, so that a read never widens the page.
  const int l = 44 * d;
  auto units = [&](int index) {
    QLabel* label = unitText(qPrintable(kLabel), index, "").label();
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("MetTon/day")));
  };
  box(13 + t, b + 11, "P&V :");
  units(22 + l);
  box(14 + t, b + 12, "PV &Fail Safe :");
  box(15 + t, b + 14, "&SV :", kDisplay);
  units(23 + l);
  box(16 + t, b + 15, "SV &Fail Safe :");
  box(17 + t, b + 17, "&TV :", kDisplay);
  units(24 + l);
  box(18 + t, b + 18, "TV &Fail Safe :");
  box(19 + t, b + 20, "&QV :", kDisplay);
  units(25 + l);
  box(20 + t, b + 21, "QV &Fail Safe :");
  end();
  beginFrame(kFrame, frames + 3, QStringLiteral("Dynamic Variables"));
  for (int s = 0; s < 4; ++s) {
    const int first = b + 22 + 3 * s;
    box(21 + 2 * s + t, first, QStringLiteral("Slot &%1 Assignment :").arg(s));
    box(22 + 2 * s + t, first + 2, QStringLiteral("Slot %1 Value :").arg(s), kDisplay);
    units(34 + s + l);
  }
  end();
  end();

  column(3);
  beginFrame(kFrame, frames + 4, QStringLiteral("Device"));
  box(35 + t, b + 34, "M&essage :");
  box(36 + t, b + 35, "&Descriptor :");
  box(37 + t, b + 36, "Device ID :", kDisplay);
  box(38 + t, b + 37, "PV Sensor Serial Number :", kDisplay);
  box(39 + t, b + 38, "ID Number :", kDisplay);
  box(40 + t, Bind(), "Sensor Units :", kDisplay);
  box(41 + t, b + 40, "PV Upper Sensor Limit :", kDisplay);
  box(42 + t, b + 41, "PV Lower Sensor Limit :", kDisplay);
  end();
  beginFrame(kFrame, frames + 5, QStringLiteral("Analog Output"));
  box(43 + t, b + 42, "PV Minimum Span :", kDisplay);
  box(44 + t, Bind(), "PV Range Units :", kDisplay);
  box(45 + t, b + 44, "PV Upper Range Limit :", kDisplay);
  box(46 + t, b + 45, "PV Lower Range Limit :", kDisplay);
  end();
  beginFrame(kFrame, frames + 6, QStringLiteral("Process Input"));
  box(47 + t, b + 46, "PV Damping Value :", kDisplay);
  end();
  end();
}

void frmHart_960::fitBoxesAndPages() {
  // One width for the value boxes, whatever their data type, so that the
  // columns line up; a device's message and descriptor are texts of 32 and 16.
  for (ui::Control* c : controls()) {
    if (c->Kind() != ui::ControlKind::TextBox || c->Name() != kTextBox) continue;
    const int index = c->Index();
    const bool message = index >= 35 && index <= 192 && (index - 35) % 36 == 0;
    const bool descriptor = index >= 36 && index <= 192 && (index - 36) % 36 == 0;
    // The in-use status texts are long: they take the width of a descriptor.
    const bool inUse = index == 242 || index == 248 || index == 250 || index == 252 || index == 254;
    // The 237's integrity line names up to two channel faults and five devices.
    const bool integrity = index == 201;
    // The message box is as wide as the device frame's column leaves it, inside its frame.
    c->setWidth(message ? 2800 : integrity ? 3000 : descriptor || inUse ? 2400 : kValueBoxWidth);
  }
  // Every page as wide as the widest (a device page with all its frames), so
  // that the pages of few controls leave no wide empty band beside them.
  int widest = 0;
  for (int page = 0; page < pages(); ++page) widest = std::max(widest, frTab(page).widget()->sizeHint().width());
  for (int page = 0; page < pages(); ++page) frTab(page).widget()->setMinimumWidth(widest);
}

// --- the definition of the current channel ----------------------------------------------------

qint16 frmHart_960::openingChannel(qint16 given) {
  qint16 channel = given;
  if (given < 0) {
    ConfigSource* config = parentView() ? parentView()->Config() : nullptr;
    channel = config ? config->LogicalPointNumber(kHartPointType, static_cast<qint16>(-given)) : 0;
  }
  return channel < 1 ? 1 : channel;
}

void frmHart_960::SaveExtendedTags() {
  mExtendedTags.clear();
  const std::vector<ui::Control*> all = controls();
  for (size_t i = 0; i < all.size(); ++i) {
    const ControlBinding* bound = binding(*all[i]);
    if (bound && !bound->Fault && bound->Tag.PointType == kExtendedPointType) mExtendedTags[static_cast<int>(i)] = *bound;
  }
  extendedTagsSaved_ = true;
}

void frmHart_960::ClearExtendedTags() { BindExtendedTags(0); }

void frmHart_960::BindExtendedTags(qint16 extendedPoint) {
  // Point 0: the controls are unbound, so that the engine leaves them alone.
  const std::vector<ui::Control*> all = controls();
  for (const auto& [place, tag] : mExtendedTags)
    if (place < static_cast<int>(all.size()))
      bindControl(*all[static_cast<size_t>(place)], extendedPoint > 0 ? tag.at(extendedPoint) : ControlBinding::none());
  extendedPoint_ = extendedPoint;
}

void frmHart_960::applyLayout() {
  const qint16 t = kivType();
  const QString v = protocolVersion();
  const qint16 channel = formDef.PointNumber;
  ViewAccess* view = parentView();
  FlagshipPointMap* map = view ? view->as<FlagshipPointMap>() : nullptr;
  bool smart = false;
  if (!devfamily::isMarlix237(t) && map) {
    try {
      smart = map->IsSmartHartPoint960(channel);
    } catch (const rt::Error&) {
      smart = false;  // a channel outside the module table is no smart one
    }
  }
  layout_ = hart::layoutFor(t, smart);
  const bool legacy = layout_ == hart::Layout::Legacy;
  const bool marlix = layout_ == hart::Layout::Marlix237;

  // Parameter 0 and the I/O type are bound by the control the layout shows, never by a hidden one.
  TextBox(200).setVisible(marlix);
  bindControl(TextBox(200), marlix ? tag85(0) : ControlBinding::none());
  TextBox(5).setVisible(legacy);
  bindControl(TextBox(5), legacy ? tag85(0) : ControlBinding::none());
  TextBox(6).setVisible(legacy);
  Frame(kIoTypeFrame).setVisible(legacy);
  bindControl(OptionButton(0), legacy ? bindingOf(Bits{1, 1, 0}) : ControlBinding::none());
  bindControl(OptionButton(1), legacy ? bindingOf(Bits{1, 1, 1}) : ControlBinding::none());
  ComboBox(2).setVisible(!legacy);
  bindControl(ComboBox(2), legacy ? ControlBinding::none() : bindingOf(Bits{1, 255, 2}));
  Frame(kMasterModeFrame).setVisible(!legacy);
  TextBox(201).setVisible(marlix);
  // On a legacy module parameter 7 is the pass-through time-out; elsewhere the resistor's bit, set by its options.
  TextBox(kParameter7Box).setVisible(legacy);
  Label(236).setVisible(legacy);
  Frame(kTerminationFrame).setVisible(!legacy);
  Frame(kTerminationFrame).setEnabled(!legacy);
  bindControl(TextBox(202), marlix ? ControlBinding::parameter(20, 8, 1) : ControlBinding::none());
  for (int device = 1; device <= 5; ++device) {
    const DeviceControls c = deviceControls(device - 1);
    bindControl(OptionButton(c.update), hart::updateOptionBinding(device, layout_));
    OptionButton(c.downloadPv).setVisible(layout_ == hart::Layout::Smart);
    Frame(28 + device - 1)
        .setCaption(layout_ == hart::Layout::Smart ? QStringLiteral("Process Variables on Failure")
                                                   : QStringLiteral("Process Variables on &Reset"));
  }

  // The extended controls follow the channel's point of type 84; a channel
  // without one shows none of them and binds no point 0.
  bool extended = false;
  if (layout_ == hart::Layout::Smart) {
    qint16 point = 0;
    try {
      point = map ? map->Logical85to84(channel) : 0;
    } catch (const rt::Error&) {
      point = 0;
    }
    if (point > 0) {
      BindExtendedTags(point);
      extended = true;
    } else {
      ClearExtendedTags();
      if (!missingExtendedReported_) {
        missingExtendedReported_ = true;
        ui::msgBox(QStringLiteral("HART channel %1 has no extended data on this device: its alarming and failure "
                                  "values are not shown.")
                       .arg(channel),
                   ui::Buttons::OK, ui::Icon::Warning);
      }
    }
  } else {
    ClearExtendedTags();
  }
  for (int frame = 0; frame <= 5; ++frame) control<ui::Frame>(kDeviceFrame, frame).setVisible(extended);
  for (int device = 1; device <= 5; ++device) control<ui::Frame>(kInUseFrame, device).setVisible(extended);
  const bool unitsTag = extended && hart::showsUnitsTag(t, v);
  TextBox(255).setVisible(unitsTag);
  if (!unitsTag) unbindControl(TextBox(255));

  // The download values by firmware.
  const bool download = layout_ == hart::Layout::Smart && hart::showsDownloadValues(t, v);
  for (int d = 0; d < 5; ++d) {
    const DeviceControls c = deviceControls(d);
    if (!download) OptionButton(c.downloadPv).setVisible(false);
    OptionButton(c.inUseDownload).setVisible(download);
    TextBox(c.downloadValue).setVisible(download);
  }
}

bool frmHart_960::SetFormDef() {
  try {
    applyLayout();
    return Common::Common_Form_Load(*this, formDef, keyFilter, devfamily::isMarlix237(kivType()));
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":SetFormDef Error "), e, ui::Icon::Warning);
    return false;
  }
}

void frmHart_960::beforeLoad() {
  if (!extendedTagsSaved_) SaveExtendedTags();
  missingExtendedReported_ = false;
  mIoType = -1;
  applyLayout();
}

void frmHart_960::afterLoad() {
  if (!devfamily::isMarlix237(kivType())) FillChannelList(formDef.PointNumber);
  // The window opens at the size of the layout shown, not of every control
  // the form has; at its whole width (the pages fit a screen of 1350 pixels),
  // not at the two thirds of the screen a window's own adjustment stops at.
  resize(sizeHint().expandedTo(minimumSizeHint()));
}

void frmHart_960::FillChannelList(qint16 point) {
  ui::ComboBox& list = ComboBox(0);
  list.Clear();
  ViewAccess* view = parentView();
  ConfigSource* config = view ? view->Config() : nullptr;
  // The channels of the form's own view, not of whichever view is active.
  const qint16 n = config ? config->NumPoints(kHartPointType, true) : 0;
  list.setEnabled(false);
  for (qint16 i = 1; i <= n; ++i) {
    list.AddItem(QStringLiteral("%1 - %2").arg(i).arg(FormFuncs::GetPhysicalLocation(kHartPointType, i, view)));
    list.setItemData(i - 1, i);
  }
  if (point >= 1 && point <= n) list.setListIndex(point - 1);
  list.setEnabled(true);
}

// --- after each read ------------------------------------------------------------------------

int frmHart_960::ChannelIoType() const {
  if (layout_ == hart::Layout::Legacy) return OptionButton(1).Value() ? 1 : 0;
  const ui::ComboBox& list = ComboBox(2);
  if (list.ListIndex() < 0) return -1;
  return list.ItemData(list.ListIndex());
}

void frmHart_960::updateDerivedControls() {
  // One report for a step that fails; the skeleton still clears the changed
  // flag and runs the read-only pass after it.
  try {
    if (devfamily::isMarlix237(kivType())) {
      FormFuncs::UpdatePointListTag(ComboBox(0), TextBox(200).Text());
      mIoType = ChannelIoType();
      showModuleIntegrity();
    }
    // The termination resistor as bit 31 of parameter 7 says (set: disabled).
    if (layout_ != hart::Layout::Legacy && Frame(kTerminationFrame).Enabled()) {
      const bool filling = filling_;
      filling_ = true;
      const QString text = TextBox(kParameter7Box).Text().trimmed();
      const quint32 parameter7 = static_cast<quint32>(FormFuncs::StringToDouble(text));
      const bool disabled = (parameter7 & 0x80000000u) != 0;
      OptionButton(disabled ? kResistorDisabled : kResistorEnabled).setValue(true);
      filling_ = filling;
    }
    for (int d = 1; d <= 5; ++d)
      SSTab().setTabCaption(kFirstDeviceTab + d - 1, hart::deviceTabCaption(d, TextBox(29 + 36 * (d - 1)).Text()));
    showIoTypeFrames();
    showCodeTexts();
    SetDeviceTextLimits();
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":SetFormData Error "), e, ui::Icon::Warning);
  }
}

void frmHart_960::showCodeTexts() {
  TextBox(193).setText(hart::commStatusText(hart::codeOf(Label(292).Caption())));
  for (int d = 0; d < 5; ++d) {
    const DeviceControls c = deviceControls(d);
    const int t = 36 * d;
    const int l = 44 * d;
    TextBox(195 + d).setText(hart::DeviceStatusText(hart::codeOf(Label(293 + d).Caption())));
    TextBox(40 + t).setText(hart::HartUnitText(hart::codeOf(Label(c.sensorUnits).Caption())));
    TextBox(44 + t).setText(hart::HartUnitText(hart::codeOf(Label(c.rangeUnits).Caption())));
    const int codes[] = {c.pvUnits, c.svUnits, c.tvUnits, c.fvUnits,
                         c.slotUnits[0], c.slotUnits[1], c.slotUnits[2], c.slotUnits[3]};
    const int captions[] = {22 + l, 23 + l, 24 + l, 25 + l, 34 + l, 35 + l, 36 + l, 37 + l};
    for (size_t i = 0; i < std::size(codes); ++i)
      Label(captions[i]).setCaption(hart::HartUnitText(hart::codeOf(Label(codes[i]).Caption())));
    TextBox(c.inUseText).setText(hart::InUseStatusText(hart::codeOf(TextBox(c.inUseCode).Text())));
  }
}

void frmHart_960::SetDeviceTextLimits() {
  for (int d = 0; d < 5; ++d)
    for (int index : {29 + 36 * d, 35 + 36 * d, 36 + 36 * d}) TextBox(index).setMaxLength(hart::hartTextLimit(index));
}

void frmHart_960::showModuleIntegrity() {
  // The channel's module from the view's slot table, which the tree's
  // "Modules" branch fills: the HART modules hold the channels in slot order
  // (the k-th from 0 holds channels 4k + 1 to 4k + 4; the table numbers each
  // module's channels 1 to 4, so it cannot tell the modules' channels apart).
  auto* view = dynamic_cast<clsView*>(parentView());
  int slot = -1;
  const int channel = formDef.PointNumber >= 1 ? (formDef.PointNumber - 1) % 4 + 1 : 0;
  if (view && formDef.PointNumber >= 1) {
    const ModuleSlotTable& table = view->ModuleSlots();
    int k = 0;
    for (int s = 0; s < kModuleSlotCount && slot < 0; ++s) {
      if (table[static_cast<size_t>(s)].moduleType != moduletype::kHartInterface) continue;
      if ((formDef.PointNumber - 1) / 4 == k) slot = s;
      ++k;
    }
  }
  auto colour = [this](const hart::Integrity& r) {
    for (int d = 0; d < 5; ++d) {
      TextBox(195 + d).setBackColor(r.statusRed[static_cast<size_t>(d)] ? ui::kColorRed : ui::kColorButtonFace);
      TextBox(31 + 36 * d).setBackColor(r.deviceStatusRed[static_cast<size_t>(d)] ? ui::kColorRed : ui::kColorButtonFace);
    }
  };
  QString line;
  const quint32 mask = static_cast<quint32>(FormFuncs::StringToDouble(TextBox(202).Text().trimmed()));
  ConfigSource* config = parentView() ? parentView()->Config() : nullptr;
  if (slot >= 0 && slot < 32 && (mask & (1u << slot)) != 0 && config) {
    const qint16 point = static_cast<qint16>(slot + 1);
    ParameterList list = parameterList({{20, point, 10}, {20, point, 20}, {20, point, 21}});
    if (FormFuncs::tellReadFailure(config->ReadValues(list)) == 0) {
      auto bits = [&](size_t i) { return static_cast<quint32>(static_cast<qint64>(leadingNumberOf(list[i].value))); };
      std::array<QString, 5> tags;
      for (int d = 0; d < 5; ++d) tags[static_cast<size_t>(d)] = TextBox(29 + 36 * d).Text();
      const hart::Integrity r = hart::integrityOf(channel, bits(0), bits(1), bits(2), tags);
      colour(r);
      line = r.text;
    }
  } else {
    colour(hart::Integrity{});
  }
  TextBox(201).setText(line);
  TextBox(201).setBackColor(line.isEmpty() ? ui::kColorButtonFace : ui::kColorRed);
}

hart::CommMode frmHart_960::commMode() const {
  if (OptionButton(9).Value()) return hart::CommMode::PointToPoint;
  return OptionButton(7).Value() ? hart::CommMode::Multidrop : hart::CommMode::Disabled;
}

void frmHart_960::showIoTypeFrames() {
  const int type = ChannelIoType();
  // An I/O type list without a choice keeps the arrangement shown.
  if (type != 0 && type != 1) return;
  const hart::CommMode mode = commMode();
  showIoLayout(hart::ioLayoutFor(type, kivType(), protocolVersion(), mode, ComboBox(1).ListIndex()));
}

void frmHart_960::showIoLayout(const hart::IoLayout& l) {
  // Values set here are no edits of the person's.
  const bool filling = filling_;
  filling_ = true;
  const bool output = l.output;
  TextBox(6).setText(l.ioText);
  if (note_) note_->setVisible(output);
  OptionButton(7).setEnabled(!output);
  ComboBox(1).setEnabled(!output);
  // One of the two groups over the scan mode shows, by the channel's type:
  // the hidden one is never edited, so it never writes.
  Frame(kOutputModeFrame).setVisible(output);
  Frame(kScanningFrame).setVisible(!output);
  Frame(kOutputValuesFrame).setVisible(output);
  OptionButton(10).setEnabled(output);
  OptionButton(11).setEnabled(output);
  setEditable(TextBox(12), output);
  setEditable(TextBox(4), l.rangeEditable);
  setEditable(TextBox(7), l.rangeEditable);
  setEditable(TextBox(0), l.adjustedEditable);
  setEditable(TextBox(1), l.adjustedEditable);
  TextBox(8).setVisible(!output);
  TextBox(2).setVisible(!output);
  TextBox(204).setVisible(output);
  Frame(kAdValuesFrame).setCaption(l.frameCaption);
  setRowCaption(TextBox(0), l.zeroCaption);
  setRowCaption(TextBox(1), l.spanCaption);
  setRowCaption(TextBox(2), l.rawCaption);
  setRowCaption(TextBox(204), l.rawCaption);
  for (int d = 0; d < 5; ++d) setEditable(TextBox(13 + 36 * d), l.pvEditable);
  if (l.deviceTabs >= 0) {
    for (int i = 0; i < 5; ++i) SSTab().setTabVisible(kFirstDeviceTab + i, i < l.deviceTabs);
  } else {
    for (int i = 1; i < 5; ++i) SSTab().setTabVisible(kFirstDeviceTab + i, false);
  }
  // The units tag needs the channel's extended point as well.
  const bool unitsTag = l.unitsTag && extendedPoint_ > 0;
  TextBox(255).setVisible(unitsTag);
  Frame(kTerminationFrame).setVisible(layout_ != hart::Layout::Legacy && !output);
  EnableCalibrationTab();
  filling_ = filling;
}

void frmHart_960::EnableCalibrationTab() {
  ViewAccess* view = parentView();
  const hart::CommMode mode = commMode();
  SSTab().setTabEnabled(kCalibrationTab, hart::calibrationTabEnabled(view && view->ViewType() == kViewOnline, mReadOnly,
                                                                     mode, ChannelIoType(), OptionButton(4).Value()));
}

bool frmHart_960::filterKey(int index, int& keyAscii) {
  // The devices' HART texts take upper case only; the other boxes the standard filter.
  if (!hart::isHartTextBox(index)) return false;
  keyAscii = hart::upperCaseKey(keyAscii);
  return true;
}

void frmHart_960::TextBox_MouseMove(int index, int x, int y) {
  const bool deviceStatus = index >= 31 && index <= 175 && (index - 31) % 36 == 0;
  if (!deviceStatus) {
    if (toolTip_) toolTip_->hide();
    return;
  }
  const qint64 value = static_cast<qint64>(FormFuncs::StringToDouble(TextBox(index).Text().trimmed()));
  // No bit set: a tip already shown stays as it is.
  if (value == 0) return;
  ShowToolTip(hart::deviceStatusToolTip(value), TextBox(index).widget(), x, y);
}

void frmHart_960::ShowToolTip(const QString& text, QWidget* ctl, int x, int y) {
  if (!toolTip_) return;
  if (text.isEmpty() || !ctl) {
    toolTip_->hide();
    return;
  }
  // 350 twips below the pointer, in the form's own coordinates through every container.
  const QPoint at = ctl->mapTo(this, QPoint(ui::twipsToPixels(x), ui::twipsToPixels(y) + ui::twipsToPixels(350)));
  toolTip_->ShowText(text, at);
}

// --- the user's edits -------------------------------------------------------------------------

void frmHart_960::optionClicked(int index) {
  if (filling_) return;
  // The I/O type, communication mode and scanning set the layout, the device tabs and the Calibration tab.
  static constexpr int kLayoutOptions[] = {0, 1, 4, 5, 6, 7, 9};
  if (std::find(std::begin(kLayoutOptions), std::end(kLayoutOptions), index) != std::end(kLayoutOptions)) {
    showIoTypeFrames();
    return;
  }
  if (!Frame(kTerminationFrame).Enabled()) return;
  if (index != kResistorEnabled && index != kResistorDisabled) return;
  // The resistor is bit 31 of parameter 7: the other bits stay as read.
  const quint32 read = static_cast<quint32>(rt::cDbl(TextBox(kParameter7Box).Text().trimmed()));
  const quint32 merged = hart::withTerminationResistor(read, index == kResistorEnabled);
  TextBox(kParameter7Box).setText(QString::number(merged));
  SetDataChanged();
}

void frmHart_960::ioTypeChosen() {
  if (filling_) return;
  SetDataChanged();
  showIoTypeFrames();
  // In a configuration file the channel's A/D end points follow its type.
  ViewAccess* view = parentView();
  if (!view || view->ViewType() != kViewConfigFile960) return;
  const int type = ChannelIoType();
  if (type < 0 || type == mIoType) return;
  mIoType = type;
  const hart::AdPresets presets = hart::adPresetsFor(type);
  TextBox(0).setText(QString::number(presets.zero));
  TextBox(1).setText(QString::number(presets.span));
}

void frmHart_960::ownButtonClicked(int index) {
  if (index == kVerify) {
    // The engine has nothing to do for Verify: the derived displays are shown again.
    updateDerivedControls();
    return;
  }
  if (index == kCalibrate) calibrate();
}

void frmHart_960::calibrate() {
  if (mReadOnly) {
    ui::msgBox(QStringLiteral("This form is read-only: the channel cannot be calibrated."), ui::Buttons::OK,
               ui::Icon::Warning);
    return;
  }
  if (!isOnlineView()) {
    ui::msgBox(QStringLiteral("A channel is calibrated on a connected device, not in a configuration file."),
               ui::Buttons::OK, ui::Icon::Warning);
    return;
  }
  SensorCalibrationDialog* dialog = calibrationDialogOf(programRegistry(), win::frmCalibrate_230);
  if (!dialog) {
    ui::msgBox(windowNotBuiltText(win::frmCalibrate_230.toString()), ui::Buttons::OK, ui::Icon::Information);
    return;
  }
  const qint16 channel = static_cast<qint16>(ComboBox(0).ListIndex() + 1);
  dialog->m_cnCalReport.reset();
  dialog->m_MeterCalHeaderID = 0;
  dialog->m_CreateCalReport = false;
  dialog->m_ParentView = mParentView;
  dialog->m_ReadOnly = mReadOnly;
  dialog->mTextBox2 = QStringLiteral("HART Channel ") + QString::number(channel);
  dialog->ShowTheForm(0, kHartPointType, channel, 0, 0, QString(), 0);
}
