// The flags form of the device families other than the flagship: its pages
// by device type, the 237's pass-through coding and the device actions.
#include "forms/settings/frm_kiv_flags_520.h"
#include "formkit/control_arrays.h"

#include "app/clock.h"
#include "device/kiv_support_230.h"
#include "dictionary/config_data_store.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/form_ops.h"
#include "formkit/form_utils.h"
#include "forms/settings/frm_kiv_flags_960.h"
#include "forms/settings/settings_actions.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/format.h"
#include "forms/window_ids.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "ui/tab_strip.h"

#include "dictionary/device_types.h"
#include <cmath>

using settingsforms::oneOf;

namespace {

// The first part of the address in every action write and flash status read below; the second part
// is 1 in each of them.
constexpr qint16 kFlags = 13;

// What each action writes: cmdAction index, caption, parameter and value.
struct Action {
  // Carries the access-key marks for the button; operationName runs it through StripAccessKeys
  // before it appears in a message.
  const char* caption;
  qint16 parameter;
  int value;
};
// The row number is the cmdAction index, so kWarmStart, kSaveConfiguration, kClear and
// kRestartOrder all depend on the order of the rows. The cold starts share parameter 15 and differ
// only in the value written.
constexpr Action kActionTable[frmKivFlags_520::kActions] = {
    {"&Warm Start", 16, 1},
    {"Cold Start && Clear Alar&ms/Events", 15, 2},
    {"Cold Start && Clear Displa&ys", 15, 3},
    {"Cold Start && Clear F&STs", 15, 4},
    {"Cold Start && Clear &History", 15, 5},
    {"Cold Start && Clear A&LL", 15, 6},
    {"&Cold Start", 15, 1},
    {"Save Configura&tion", 18, 1},
    {"Clea&r", 11, 1},
};
constexpr int kWarmStart = 0;
constexpr int kSaveConfiguration = 7;
constexpr int kClear = 8;
// The order the Restart frame shows its buttons in.
constexpr int kRestartOrder[] = {0, 6, 1, 2, 3, 4, 5};

const QString kFlashFrame = QStringLiteral("Flash Memory");
const QString kInProgress = QStringLiteral("In Progress");
const QString kCompleted = QStringLiteral("Completed");

// Pages of the tab control.
constexpr int kGeneralPage = 0;
// Page numbers follow the order of the beginPage calls in the constructor: General 0, Advanced 1,
// User Programs 2.
constexpr int kUserProgramsPage = 2;

// Frames.
enum : int {
  kRestartFrame = 0,
  kFlashMemoryFrame = 1,
  kPassThroughList = 4,
  kPassThroughPorts = 5,
  kPowerSaving = 8,
  kReadIoFrame = 9,
  kRtsFrame = 10,
  kA4A5Frame = 11,
  kCalc2Frame = 16,
};
// Check boxes.
enum : int { kReadIo = 0, kTransmitterPower = 1, kRtsLoi = 2, kRtsCom1 = 3, kRtsCom2 = 4, kRtsCom3 = 5 };
// The first options of the groups whose clicks count.
constexpr int kFirstListOption = 4;
// Both ranges are inclusive and must match the option indexes given in the constructor:
// optionClicked uses them to decide which edits need a restart after the save.
constexpr int kFirstUserProgramOption = 13;
constexpr int kLastUserProgramOption = 22;
constexpr int kFirstA4A5Option = 23;
constexpr int kLastA4A5Option = 25;
// Ports are numbered from 0 in this order throughout the pass-through code. The option of a port
// is the index of its group's "None" plus 1 plus the port number.
constexpr int kPorts = 4;  // LOI, COM1, COM2, COM3

// The free flash configuration bytes a save reports, as a whole number; -1
// (exceeded) when the device reports no number.
qint64 freeBytesOf(const ParameterValue& value) {
  // An integer is returned as it is, a float or double goes through the range check, and any other
  // value is read from its text. A result of -1, whether reported or set here, makes
  // cmdAction_Click show the "exceeded" message.
  double number = 0;
  if (const qint64* n = value.as<qint64>()) return *n;
  if (const float* f = value.as<float>()) number = static_cast<double>(*f);
  else if (const double* d = value.as<double>()) number = *d;
  else if (!rt::isNumeric(value.fileRowText().trimmed(), &number)) return -1;
  // The largest unsigned 32-bit number. Testing for a finite value and for this limit first keeps
  // the conversion to qint64 below defined for NaN, infinity and huge readings.
  constexpr double kLargest = 4294967295.0;
  if (!std::isfinite(number) || std::abs(number) > kLargest) return -1;
  return static_cast<qint64>(rt::roundHalfEven(number));
}

}  // namespace

int frmKivFlags_520::passThroughValue(int source, int destination) {
  // Zero is the code for no pass-through. It also covers the -1 that chosenPort returns for
  // "None", so a source without a destination, or the reverse, is coded as 0.
  if (source < 0 || source >= kPorts || destination < 0 || destination >= kPorts || source == destination) return 0;
  // The destination's rank among the three other ports, in port order.
  const int rank = destination < source ? destination + 1 : destination;
  // COM1 to COM2 is source 1, destination 2: the destination lies after the source, so its rank
  // stays 2 and the code is 3 * 1 + 2 = 5. COM1 to LOI has rank 1 and gives 4. The option list on
  // the Advanced page numbers its pairs differently: there COM1 to LOI is 2.
  return 3 * source + rank;
}

// The inverse of passThroughValue. Four sources with three destinations each give the codes 1 to
// 12; zero and everything else yield no pair.
std::optional<std::pair<int, int>> frmKivFlags_520::passThroughPorts(int value) {
  if (value < 1 || value > 12) return std::nullopt;
  const int source = (value - 1) / 3;
  const int rank = (value - 1) % 3 + 1;
  // A rank up to the source number stands for a port before the source, so it is one too high as a
  // port number. Code 4 gives source 1 and rank 1, hence port 0 (LOI); code 5 gives rank 2, hence
  // port 2 (COM2).
  const int destination = rank <= source ? rank - 1 : rank;
  return std::make_pair(source, destination);
}

// Builds the controls for all device types at once. Which of them are shown, and which stay bound
// to a parameter, is settled in beforeLoad, when the device type is known.
frmKivFlags_520::frmKivFlags_520()
    : PointForm(win::frmKivFlags_520.toString(), QStringLiteral("Flags"), kFlags,
                {.tagBoxIndex = -1, .autoScan = false, .copyPaste = false, .pointList = false}) {
  const QString text = controlarray::kTextBox;
  beginPage(QStringLiteral("General"));
  beginRow();
  beginFrame(controlarray::kFrame, kRestartFrame, QStringLiteral("Restart"));
  for (int i : kRestartOrder) addCommandButton(QStringLiteral("cmdAction"), i, QString::fromLatin1(kActionTable[i].caption));
  end();
  beginFrame(controlarray::kFrame, kFlashMemoryFrame, kFlashFrame);
  for (int i : {kSaveConfiguration, kClear})
    addCommandButton(QStringLiteral("cmdAction"), i, QString::fromLatin1(kActionTable[i].caption));
  makeDisplayOnly(addTextBox(text, 2, {}, QStringLiteral("Status :")));
  // Holds the flash status, parameter 19, out of sight; UpdateStatusDisplay turns it into the text
  // of the Status box above.
  box(0, 19, {}, kHidden);
  end();
  end();
  endPage();

  beginPage(QStringLiteral("Advanced"));
  beginRow();
  // The three numbers of an option are the parameter, the bits of it that the group covers and the
  // value of those bits. Power Saving (bits 128) and A4/A5 (bits 3) therefore share parameter 1
  // without touching each other's bits.
  optionColumn(2, QStringLiteral("CRC Check"), {{0, "&Enabled", {0, 1, 1}}, {1, "&Disabled", {0, 1, 0}}});
  optionColumn(3, QStringLiteral("I/O Scanning"), {{2, "E&nabled", {12, 1, 1}}, {3, "D&isabled", {12, 1, 0}}});
  optionColumn(kPassThroughList, QStringLiteral("Pass Through Mode"),
               {{4, "None", {25, 255, 0}},
                {5, "LOI to COM1", {25, 255, 1}},
                {6, "COM1 to LOI", {25, 255, 2}},
                {7, "LOI to COM2", {25, 255, 3}},
                {8, "COM2 to LOI", {25, 255, 4}},
                {9, "COM1 to COM2", {25, 255, 5}},
                {10, "COM2 to COM1", {25, 255, 6}}});
  // The 237's source and destination: unbound, coded into the hidden box.
  beginFrame(controlarray::kFrame, kPassThroughPorts, QStringLiteral("Pass Through Mode"));
  beginRow();
  // Both groups must list "None" first and then the ports in port order, because the code works
  // out option indexes from the port number.
  optionColumn(6, QStringLiteral("Source"),
               {{26, "None", {}}, {27, "LOI", {}}, {28, "COM1", {}}, {29, "COM2", {}}, {30, "COM3", {}}});
  optionColumn(7, QStringLiteral("Destination"),
               {{31, "None", {}}, {32, "LOI", {}}, {33, "COM1", {}}, {34, "COM2", {}}, {35, "COM3", {}}});
  end();
  // Bound to parameter 25, like the option list above. beforeLoad unbinds one or the other, or
  // both, so that they never compete for the same parameter.
  box(1, 25, {}, kHidden);
  end();
  optionColumn(kA4A5Frame, QStringLiteral("A4/A5 Function"),
               {{23, "A4 = DI,  A5 = DI", {1, 3, 0}}, {24, "A4 = PI,  A5 = DI", {1, 3, 1}}, {25, "A4 = PI,  A5 = PI", {1, 3, 2}}});
  end();
  beginRow();
  optionColumn(kPowerSaving, QStringLiteral("Power Saving Mode"),
               {{11, "E&nabled", {1, 128, 0}}, {12, "D&isabled", {1, 128, 128}}});
  checks(kReadIoFrame, {}, {{kReadIo, "&Read I/O", 17}, {kTransmitterPower, "&Transmitter Power (+T)", 14}});
  end();
  beginRow();
  checks(kRtsFrame, QStringLiteral("Set RTS High for 30 secs"),
         {{kRtsLoi, "LOI &Port", 8}, {kRtsCom1, "Com&1", 9}, {kRtsCom2, "Com&2", 10}, {kRtsCom3, "Com&3", 28}});
  end();
  endPage();

  beginPage(QStringLiteral("User Programs"));
  beginRow();
  optionColumn(12, QStringLiteral("LOI User Program"), {{13, "Enable", {3, 255, 1}}, {14, "Disable", {3, 255, 0}}});
  optionColumn(13, QStringLiteral("COM1 User Program"), {{15, "Enable", {5, 255, 1}}, {16, "Disable", {5, 255, 0}}});
  optionColumn(14, QStringLiteral("COM2 User Program"), {{17, "Enable", {6, 255, 1}}, {18, "Disable", {6, 255, 0}}});
  end();
  beginRow();
  optionColumn(15, QStringLiteral("Calc User Program"), {{19, "Enable", {7, 255, 1}}, {20, "Disable", {7, 255, 0}}});
  optionColumn(kCalc2Frame, QStringLiteral("Calc2 User Program"), {{21, "Enable", {2, 255, 1}}, {22, "Disable", {2, 255, 0}}});
  end();
  endPage();
  finish();
  borderless(Frame(kReadIoFrame));
  settingsforms::fillPages(*this, pages());
  // Runs over the table index and not the display order, so the buttons of both frames are
  // connected, each with its own copy of the index.
  for (int i = 0; i < kActions; ++i) cmdAction(i).Click = [this, i] { cmdAction_Click(i); };
}

// mReadIoBeforeSave is not cleared here because acceptButton sets it anew for each button it
// passes on.
void frmKivFlags_520::resetFlags() {
  mCancelReconnect = false;
  mFlashOperationRunning = false;
  mUserProgramChanged = false;
  mA4A5Changed = false;
  mFirstStatusPending = true;
}

// --- the pages by device ---------------------------------------------------------------

void frmKivFlags_520::beforeLoad() {
  PointForm::beforeLoad();
  const qint16 type = kivType();
  const ConfigDataStore* data = parentView() ? parentView()->ConfigData() : nullptr;
  // Without configuration data the subtype counts as 0, so types 3 and 18 are then treated like
  // every subtype other than 654.
  const qint16 subType = data ? data->KivSubType : 0;
  const bool lcdSeries = oneOf(type, {3, 18});
  ui::TabStrip& tabs = SSTab();
  tabs.setTabVisible(kUserProgramsPage, oneOf(type, {2, 3, 8, 16, 18}));
  Frame(kCalc2Frame).setVisible(lcdSeries || type == 8);
  if (lcdSeries) Frame(kCalc2Frame).setCaption(QStringLiteral("LCD User Program"));
  Frame(kPassThroughList).setVisible(type == 8);
  Frame(kPassThroughPorts).setVisible(type == 10);
  Frame(kPowerSaving).setVisible(type == 8 && versionAtLeast(QStringLiteral("2.00")));
  Frame(kReadIoFrame).setVisible(oneOf(type, {2, 3, 16, 18}));
  CheckBox(kTransmitterPower).setVisible(!lcdSeries);
  // For types 3 and 18 this is the opposite of the A4/A5 frame below: subtype 654 gets the Com2
  // box, the other subtypes get the A4/A5 choice.
  CheckBox(kRtsCom2).setVisible(!oneOf(type, {4, 5, 12, 13}) && !(lcdSeries && subType != 654));
  // Hidden to begin with for every type; on type 10 decodePassThrough shows it again when the
  // configuration has at least four points of type 14.
  CheckBox(kRtsCom3).setVisible(false);
  Frame(kA4A5Frame).setVisible(lcdSeries && subType != 654);
  // The pass-through value and the RTS ports bound where the device type
  // keeps them: the option list on the 233, the coded box and Com3 on the
  // 237, and Com1 everywhere else.
  if (type != 8)
    for (int i = kFirstListOption; i < kFirstListOption + 7; ++i) unbindControl(OptionButton(i));
  if (type != 10) {
    unbindControl(TextBox(1));
    unbindControl(CheckBox(kRtsCom3));
  } else {
    unbindControl(CheckBox(kRtsCom1));
  }
  // Comes after the choices by device type because it overrides them: for this kind of view only
  // the Advanced page remains, without its RTS frame.
  if (parentView() && parentView()->ViewType() == kViewConfigFile960) {
    Frame(kRtsFrame).setVisible(false);
    tabs.setTabVisible(kGeneralPage, false);
    tabs.setTabVisible(kUserProgramsPage, false);
  }
  settingsforms::showEveryTab(tabs);
}

// --- the fill step ---------------------------------------------------------------------

void frmKivFlags_520::updateDerivedControls() {
  PointForm::updateDerivedControls();
  UpdateStatusDisplay();
}

// Works from the hidden status box, where 0 means a flash operation is under way and any other
// number means none is. It also refreshes the controls that depend on the device type, and applies
// the read-only lock.
void frmKivFlags_520::UpdateStatusDisplay() {
  const qint16 type = kivType();
  if (settingsforms::numberIn(TextBox(0).Text()) != 0) {
    // The LCD series report a save's end only by this status: the
    // "Completed" they show on opening stays until the next action.
    if (oneOf(type, {3, 18}) && mFirstStatusPending) {
      TextBox(2).setText(kCompleted);
    } else if (mFlashOperationRunning) {
      // "Completed" is shown for one refresh only: the flag is dropped here, so the next refresh
      // with a nonzero status blanks the box.
      TextBox(2).setText(kCompleted);
      mFlashOperationRunning = false;
    } else {
      TextBox(2).setText({});
    }
  } else {
    TextBox(2).setText(kInProgress);
  }
  if (oneOf(type, {8, 10})) CheckBox(kRtsCom1).setEnabled(false);
  if (type == 10) decodePassThrough();
  // Must stay last: decodePassThrough enables destination options, which would otherwise undo the
  // read-only lock. The action buttons are disabled separately in the loop.
  if (mReadOnly) {
    FormFuncs::SetReadOnlyControls(*this);
    for (int i = 0; i < kActions; ++i) cmdAction(i).setEnabled(false);
  }
}

// Turns the code in the hidden box into a source and a destination option, and shows the COM3
// choices only where a fourth port is configured.
void frmKivFlags_520::decodePassThrough() {
  // An earlier value or click may have disabled some destinations, so all are enabled before the
  // current value disables its own.
  for (int port = 0; port < kPorts; ++port) OptionButton(kDestinationNone + 1 + port).setEnabled(true);
  ConfigSource* config = parentView() ? parentView()->Config() : nullptr;
  const bool com3 = config && config->NumPoints(14) >= 4;
  OptionButton(kSourceNone + 4).setVisible(com3);
  OptionButton(kDestinationNone + 4).setVisible(com3);
  CheckBox(kRtsCom3).setVisible(com3);
  const int value = settingsforms::numberIn(TextBox(1).Text());
  if (value == 0) {
    OptionButton(kSourceNone).setValue(true);
    OptionButton(kDestinationNone).setValue(true);
    // Without a source there is nothing to send on, so the destinations stay disabled until
    // sourceChosen enables them.
    for (int port = 0; port < kPorts; ++port) OptionButton(kDestinationNone + 1 + port).setEnabled(false);
    return;
  }
  // A value outside the table changes nothing: the box keeps it as read.
  const auto ports = passThroughPorts(value);
  if (!ports) return;
  // Code 7 gives source 2 and destination 0: COM2 is selected as source, COM2 is disabled as
  // destination and LOI is selected there.
  OptionButton(kSourceNone + 1 + ports->first).setValue(true);
  OptionButton(kDestinationNone + 1 + ports->first).setEnabled(false);
  OptionButton(kDestinationNone + 1 + ports->second).setValue(true);
}

// Returns the port number, or -1 when "None" is selected. An option that is selected but disabled
// does not count as a choice.
int frmKivFlags_520::chosenPort(int firstOption) const {
  for (int port = 0; port < kPorts; ++port) {
    const ui::OptionButton& o = OptionButton(firstOption + 1 + port);
    if (o.Value() && o.Enabled()) return port;
  }
  return -1;
}

// Takes a port number, or -1 for "None", which disables every destination. A destination equal to
// the new source falls back to "None" before it is disabled, so a port is never left passing
// through to itself.
void frmKivFlags_520::sourceChosen(int source) {
  for (int port = 0; port < kPorts; ++port) {
    ui::OptionButton& d = OptionButton(kDestinationNone + 1 + port);
    const bool enabled = source >= 0 && port != source;
    if (!enabled && d.Value()) OptionButton(kDestinationNone).setValue(true);
    d.setEnabled(enabled);
  }
}

// Writes the code into the hidden box, which is what carries the choice to parameter 25 on this
// device. Other types return early, as their option list is bound directly.
void frmKivFlags_520::SetPassThroughMode() {
  if (!devfamily::isMarlix237(kivType())) return;
  TextBox(1).setText(QString::number(passThroughValue(chosenPort(kSourceNone), chosenPort(kDestinationNone))));
}

void frmKivFlags_520::optionClicked(int index) {
  PointForm::optionClicked(index);
  if (busy()) return;
  // The click alone raises the flag, even if the option goes back to its old value; afterSaveStep
  // then does a warm start after a successful save online.
  if (index >= kFirstUserProgramOption && index <= kLastUserProgramOption) mUserProgramChanged = true;
  if (index >= kFirstA4A5Option && index <= kLastA4A5Option) mA4A5Changed = true;
  if (index >= kSourceNone && index < kSourceNone + 5) {
    // Maps "None" to -1 and LOI to 0. This has to run before SetPassThroughMode, since it may
    // reset the destination from which the code is made.
    sourceChosen(index - kSourceNone - 1);
    SetPassThroughMode();
  } else if (index >= kDestinationNone && index < kDestinationNone + 5) {
    SetPassThroughMode();
  }
}

// --- the buttons -----------------------------------------------------------------------

void frmKivFlags_520::cmdButtonClick(int index) {
  // While an action or a save's restart runs, Cancel ends the reconnect attempts.
  if (busy()) {
    // The stop callback in cmdAction_Click checks this flag. Every other button is ignored while
    // the form is busy.
    if (index == kButtonCancel) mCancelReconnect = true;
    return;
  }
  PointForm::cmdButtonClick(index);
}

bool frmKivFlags_520::acceptButton(int index) {
  // A user who may only read saves nothing, and so restarts nothing after
  // a save, whatever enabled the button.
  if (mReadOnly && writesEdits(index)) {
    ui::msgBox(QStringLiteral("This form is read-only: the changes cannot be saved."), ui::Buttons::OK,
               ui::Icon::Warning);
    return false;
  }
  // The tick as it stands when the button is accepted; afterSaveStep goes by this copy and not by
  // the check box.
  mReadIoBeforeSave = CheckBox(kReadIo).Value() != 0;
  return PointForm::acceptButton(index);
}

bool frmKivFlags_520::reconnectOnce() {
  if (settingsforms::reconnect(parentView())) return true;
  ui::msgBox(QStringLiteral("Reconnect FAILED."), ui::Buttons::OK, ui::Icon::Warning);
  return false;
}

// With warmStart false it only reconnects; with true it requests a warm start and makes a single
// attempt to reconnect. False means that it failed, with a message shown, or that the form was
// closed meanwhile.
bool frmKivFlags_520::warmStartAndReconnect(bool warmStart) {
  // A reference that tests false once the form is gone. Waiting can let the user close the form,
  // so it is checked after each wait before any member is touched.
  ui::FormRef<frmKivFlags_520> self(this);
  if (!warmStart) return reconnectOnce();
  const settingsforms::RestartEnd end = settingsforms::restartAndReconnect(
      parentView(), {.wait = settingsforms::RestartWait::kWarmStartRequest, .attempts = 1, .stop = [self] {
                       return !self;
                     }});
  if (!self) return false;
  if (end == settingsforms::RestartEnd::kNoAnswer) {
    ui::msgBox(QStringLiteral("Warm Start request FAILED."), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  if (end != settingsforms::RestartEnd::kReconnected) {
    ui::msgBox(QStringLiteral("Reconnect FAILED."), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  return true;
}

// Runs after the base step and does nothing more when the save failed or the form is read-only.
// Online, it restarts or reconnects as the saved changes require.
void frmKivFlags_520::afterSaveStep(int button, bool saved) {
  PointForm::afterSaveStep(button, saved);
  if (!saved || mReadOnly) return;
  ui::FormRef<frmKivFlags_520> self(this);
  // A saved change that the device takes at a restart: only a device online restarts.
  if (isOnlineView()) {
    if (mReadIoBeforeSave) FormFuncs::Delay(2000);
    if (!self) return;
    // Read I/O alone only reconnects; a changed user program adds the warm start. If both apply,
    // one warm start covers them.
    if (mReadIoBeforeSave || mUserProgramChanged) warmStartAndReconnect(mUserProgramChanged);
    if (!self) return;
    // Cleared only when the restart succeeded, so after a failure the next save tries again. The
    // user program flag below is dropped whatever the outcome.
    if (mA4A5Changed && warmStartAndReconnect(true)) mA4A5Changed = false;
    if (!self) return;
  }
  mUserProgramChanged = false;
}

// --- the device actions ----------------------------------------------------------------

QString frmKivFlags_520::operationName(int index) const {
  // Relies on the flash actions being the last rows of the table. Row 8 becomes "Flash Memory
  // Clear", while the restart actions keep their bare caption.
  QString name = index >= kSaveConfiguration ? kFlashFrame + QLatin1Char(' ') : QString();
  return frmKivFlags_960::StripAccessKeys(name + QString::fromLatin1(kActionTable[index].caption));
}

// Waits for a save or clear to finish and returns true only if the device reported the end. It
// returns false after the time limit, on an unexpected status or when the form was closed;
// freeBytes is filled only after a save on devices that report it.
bool frmKivFlags_520::watchFlash(int index, std::optional<qint64>& freeBytes) {
  ui::FormRef<frmKivFlags_520> self(this);
  TextBox(2).setText(kInProgress);
  // Paints the new status at once, before the waiting starts.
  TextBox(2).widget()->repaint();
  mFlashOperationRunning = true;
  FormFuncs::Delay(1000);
  if (!self) return false;
  // The save reports 1 in 13.19 when done, the clear 0 in 13.11.
  const bool save = index == kSaveConfiguration;
  const qint16 watched = save ? 19 : 11;
  const qint64 running = save ? 0 : 1;
  // Starts out as "still running", so the loop is entered and a run without one successful read
  // ends as not done.
  qint64 value = running;
  // Twenty seconds in all. Each round waits a second before it reads, and a failed or unreadable
  // answer just leads to the next round until the time is up.
  const qint64 deadline = app::msecs() + 20000;
  while (value == running && app::msecs() < deadline) {
    FormFuncs::Delay(1000);
    if (!self) return false;
    ParameterValue read;
    if (settingsforms::readValue(parentView(), {kFlags, 1, watched}, read) != 0) continue;
    try {
      value = wholeNumberOf(read);
    } catch (const rt::Error&) {
      continue;
    }
  }
  // A status that is neither the running nor the finished value, such as 2, also ends the loop and
  // counts as a failure.
  const bool done = value == (save ? 1 : 0);
  if (!done) return false;
  TextBox(2).setText(kCompleted);
  mFlashOperationRunning = false;
  if (save && devfamily::isMarlix237(kivType()) && versionAtLeast(QStringLiteral("1.32"))) {
    FormFuncs::Delay(2000);
    if (!self) return false;
    ParameterValue bytes;
    // If this read fails, freeBytes stays empty and the save is still reported as completed, only
    // without the byte count.
    if (settingsforms::readValue(parentView(), {20, 1, 23}, bytes) == 0) freeBytes = freeBytesOf(bytes);
  }
  return true;
}

// Confirms with the user, writes the action's value to its parameter, then either watches the
// flash status or waits for the device to come back, and reports the result.
void frmKivFlags_520::cmdAction_Click(int index) {
  if (index < 0 || index >= kActions || busy()) return;
  // Refused where the buttons are disabled, whoever calls.
  if (mReadOnly) return;
  if (!isOnlineView()) {
    ui::msgBox(QStringLiteral("The device actions run only on a device connected online."), ui::Buttons::OK,
               ui::Icon::Warning);
    return;
  }
  ui::FormRef<frmKivFlags_520> self(this);
  setBusy(true);
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  // Ends the busy state on every return below. It refers to self, so it must be declared after it
  // and is destroyed before it.
  struct EndOfAction {
    ui::FormRef<frmKivFlags_520>& form;
    ~EndOfAction() {
      if (!form) return;
      // Handles waiting clicks while the form is still busy, so they are dropped instead of
      // starting another action. These events may close the form, hence the second check.
      app::doEvents();
      if (!form) return;
      if (QWidget* cancel = form->cmdButton(kButtonCancel).widget()) ui::setMousePointer(*cancel, ui::MousePointer::Default);
      form->setBusy(false);
      ui::setMousePointer(*form, ui::MousePointer::Default);
    }
  } end{self};

  const QString name = operationName(index);
  if (ui::msgBox(QStringLiteral("Perform ") + name + QLatin1Char('?'), ui::Buttons::YesNo, ui::Icon::Question) !=
      ui::Answer::Yes)
    return;
  if (!self) return;
  // Cleared only after the user has confirmed: a declined action leaves the "Completed" of types 3
  // and 18 in place.
  mFirstStatusPending = false;
  const Action& a = kActionTable[index];
  if (settingsforms::writeNumber(parentView(), {kFlags, 1, a.parameter}, a.value) != 0) {
    if (self) ui::msgBox(QStringLiteral("Send request to device - FAILED."), ui::Buttons::OK, ui::Icon::Warning);
    return;
  }
  if (!self) return;
  bool done = true;
  std::optional<qint64> freeBytes;
  if (index == kSaveConfiguration && oneOf(kivType(), {3, 18})) {
    // These devices report the save's end only by the status read later.
    TextBox(2).setText(kInProgress);
    // Lets UpdateStatusDisplay show "Completed" once a later read brings a nonzero status, which
    // is why the message says only that the request was sent.
    mFlashOperationRunning = true;
    ui::msgBox(name + QStringLiteral("\r\n request sent to device."), ui::Buttons::OK, ui::Icon::Information);
    return;
  }
  if (index == kSaveConfiguration || index == kClear) {
    done = watchFlash(index, freeBytes);
    if (!self) return;
  } else {
    // Cancel stays clickable while the form shows the hourglass.
    if (QWidget* cancel = cmdButton(kButtonCancel).widget()) ui::setMousePointer(*cancel, ui::MousePointer::Default);
    // Drops a Cancel left over from an earlier action, which would otherwise stop this reconnect
    // at once.
    mCancelReconnect = false;
    const settingsforms::RestartEnd reconnected = settingsforms::restartAndReconnect(
        parentView(), {.wait = index == kWarmStart ? settingsforms::RestartWait::kWarmStartWait
                                                    : settingsforms::RestartWait::kColdStartWait,
                       .attempts = 30,
                       .stop = [this, self] { return !self || mCancelReconnect; }});
    if (!self) return;
    // The user sees this message first and then the general "FAILED" message below, because done
    // is cleared here.
    if (reconnected != settingsforms::RestartEnd::kReconnected) {
      ui::msgBox(QStringLiteral("Reconnect FAILED."), ui::Buttons::OK, ui::Icon::Warning);
      done = false;
    }
    if (!self) return;
  }
  // Done only when the device took the request and came back from it (or reported the flash done).
  if (!done) {
    ui::msgBox(name + QStringLiteral(" - FAILED."), ui::Buttons::OK, ui::Icon::Warning);
  } else if (freeBytes && *freeBytes == -1) {
    // The flash operation itself finished, but the free byte count came back as -1 or could not be
    // read as a number in range.
    ui::msgBox(name + QStringLiteral(" - ERROR.\r\n\r\nFlash Configuration bytes exceeded."), ui::Buttons::OK,
               ui::Icon::Warning);
  } else if (freeBytes) {
    ui::msgBox(name + QStringLiteral(" - COMPLETED.\r\n\r\nFlash Configuration bytes free = ") +
                   QString::number(*freeBytes),
               ui::Buttons::OK, ui::Icon::Information);
  } else {
    ui::msgBox(name + QStringLiteral(" - COMPLETED."), ui::Buttons::OK, ui::Icon::Information);
  }
}
