// The flagship series' comm port form: its pages, the shared baud rate
// generators, the port owner request with its wait for the keypad display,
// and the PC's link following its own port's rate.
#include "forms/settings/frm_comm_port_960.h"
#include "dictionary/point_type_numbers.h"
#include "formkit/control_arrays.h"

#include "app/clock.h"
#include "device/device_link_facts.h"
#include "device/device_requests.h"
#include "device/kiv_utility_requests.h"
#include "dictionary/config_data_store.h"
#include "dictionary/form_funcs_values.h"
#include "formkit/form_data.h"
#include "formkit/form_utils.h"
#include "forms/settings/pc_link_rate.h"
#include "runtime/version_text.h"
#include "ui/interaction.h"
#include "ui/status_bar.h"
#include "forms/window_ids.h"
#include "formkit/write_failure.h"

#include "dictionary/device_types.h"
#include <cmath>

namespace {

// Kiv960 series: comm type 19 is the Ethernet port from this version (15 before it).
const QString kEthernetCode19_960 = QStringLiteral("2.00");
// Kiv960 series: the keypad display may own a port.
const QString kLcdOwner960 = QStringLiteral("1.50");
// 115200 baud (on the Kiv960 series, series 1 only).
constexpr devfamily::FlagshipFeature kFastRate{"3.10", "2.20", "1.10"};

// The refusal SavePortOwner explains to the user; other error codes get no message from that
// method.
constexpr int kUserProgramRunning = 51;
// Must stay equal to the code of the "LCD" row in kOwners, because SavePortOwner compares both the
// chosen owner and the device's reply with it.
constexpr int kOwnerLcd = 3;
// The bounds of the wait in SavePortOwner: one poll every 500 ms within 10000 ms, so about 20
// polls at most.
constexpr qint64 kLcdWaitMs = 10000;
constexpr qint32 kLcdPollMs = 500;

// Port owner codes and their options.
struct Owner {
  // The number the device holds in parameter 43 of the port and the one sent in the owner request.
  int code;
  // The index of the owner's OptionButton; it is unrelated to the code, as code 0 sits on option
  // 33.
  int option;
  const char* caption;
};
// The table is searched both by code and by option, first match wins, so both columns must stay
// free of duplicates. SetFormData sets the OptionButton of each row, so a new row also needs its
// option in one of the columns in buildGeneral.
constexpr Owner kOwners[] = {
    {0, 33, "KIV Plus Protocol/Modbus Slave"},
    {1, 38, "Modbus Master"},
    {2, 32, "Zefra"},
    {3, 49, "LCD"},
    {4, 31, "I/O Module"},
    {5, 41, "User Program 1"},
    {6, 39, "User Program 2"},
    {7, 42, "User Program 3"},
    {8, 43, "User Program 4"},
    {9, 40, "User Program 5"},
    {10, 45, "User Program 6"},
    {11, 46, "User Program 7"},
    {12, 44, "User Program 8"},
    {50, 48, "KIV Plus Protocol Only"},
    {51, 50, "Modbus Slave Only"},
    {255, 34, "Reserved"},
};
QString ownerCaption(int option) {
  for (const Owner& o : kOwners)
    if (o.option == option) return QString::fromLatin1(o.caption);
  return {};
}
// optionClicked passes in the index of whatever option was clicked, so -1 is the normal answer for
// an option that is not an owner.
int ownerCodeOf(int option) {
  for (const Owner& o : kOwners)
    if (o.option == option) return o.code;
  return -1;
}
// The attempts boxes and their "Fixed Number" and "Continuous" options.
constexpr CommPortForm::Attempts kAttempts[] = {{22, 26, 25}, {23, 27, 28}, {24, 29, 30}};

using namespace controlarray;

}  // namespace

QString frmCommPort_960::commTypeText(int code, qint16 kivType, const QString& version, bool* baudRatesUsable) {
  bool usable = true;
  QString text;
  // The two other device types count as new Ethernet whatever their version; only the Kiv960
  // depends on the version text.
  const bool newEthernet = (devfamily::isKiv960(kivType) && rt::versionAtLeast(version, kEthernetCode19_960)) || devfamily::isPv4400(kivType) || devfamily::isKiv960L(kivType);
  switch (code) {
    case 0: text = QStringLiteral("No Module"); break;
    case 9: text = QStringLiteral("MVS"); break;
    case 10: text = QStringLiteral("RS-232"); break;
    case 11: text = QStringLiteral("RS-485"); break;
    case 12:
      text = QStringLiteral("Modem");
      usable = false;
      break;
    case 13: text = QStringLiteral("HART"); break;
    case 15:
    case 19:
      // Only one of the two codes means Ethernet on a given device. A Kiv960 at 2.00 shows code 19
      // as "Ethernet" and code 15 as "15"; at 1.50 it is the other way round. A device of another
      // type, outside the three tested above, shows both codes as plain numbers.
      if ((code == 15 && devfamily::isKiv960(kivType) && !newEthernet) || (code == 19 && newEthernet)) {
        text = QStringLiteral("Ethernet");
        usable = false;
      } else {
        text = QString::number(code);
      }
      break;
    default: text = QString::number(code); break;
  }
  // Callers that want only the text may pass no pointer.
  if (baudRatesUsable) *baudRatesUsable = usable;
  return text;
}

// The code is compared as text, so it must come without blanks; SetFormData trims it first. A code
// without a row, such as "5", and an empty text give "Undefined status".
QString frmCommPort_960::modemStatusText(const QString& code) {
  static const std::pair<const char*, const char*> kTexts[] = {
      {"0", "OK"}, {"1", "CONNECT"}, {"2", "RING"}, {"3", "NO CARRIER"}, {"4", "ERROR"},
      {"6", "NO DIAL TONE"}, {"7", "BUSY"}, {"8", "NO ANSWER"}};
  for (const auto& [c, text] : kTexts)
    if (code == QLatin1String(c)) return QString::fromLatin1(text);
  return QStringLiteral("Undefined status");
}

int frmCommPort_960::ownerOption(int code) {
  for (const Owner& o : kOwners)
    if (o.code == code) return o.option;
  return -1;
}

// --- the pages ----------------------------------------------------------------------

frmCommPort_960::frmCommPort_960()
    : CommPortForm(win::frmCommPort_960.toString(), QStringLiteral("Comm Port"), pointtype::kCommPort960,
                {.tagBoxIndex = 0, .autoScan = false, .ownSaveQuestion = true}) {
  pointSelector(QStringLiteral("Comm &Ports :"));
  // The pages must be built in this order, because tabs are addressed by index elsewhere:
  // beforeLoad hides tab 1, the second page built here.
  buildGeneral();
  buildModbusHost();
  buildModem();
  buildSrbx();
  buildStoreAndForward();
  buildDiagnostics();
  finish();
  pagesFillTheTabs();
  // Frame 13 is created by buildGeneral, so the handler can be attached only after the pages
  // exist.
  Frame(13).MouseUp = [this](int button, int shift, int, int) { ownerFrameMouseUp(button, shift); };
}

void frmCommPort_960::buildGeneral() {
  beginPage(QStringLiteral("General"));
  // This box is bound to nothing. SetFormData fills it with the text for the code that the hidden
  // box 32 below holds from parameter 5.
  makeDisplayOnly(addTextBox(kTextBox, 11, {}, QStringLiteral("Comm Type :")));
  addTextBox(kTextBox, 32, ControlBinding::parameter(95, 5)).setVisible(false);
  beginRow();
  beginFrame(controlarray::kFrame, 0, QStringLiteral("&Baud Rate"));
  beginRow();
  // The rate options carry no binding, since the port stores a generator number and not a rate.
  // SetFormData selects the option from the generator's rate, and a click goes through
  // optionClicked to chooseBaudRate. The option numbers must match kRates in the header.
  for (auto [option, caption] : {std::pair{0, "300"}, {1, "600"}, {2, "1200"}, {3, "2400"}, {4, "4800"}})
    addOptionButton(kOptionButton, option, {}, QString::fromLatin1(caption));
  end();
  beginRow();
  for (auto [option, caption] : {std::pair{5, "9600"}, {6, "19.2 K"}, {7, "38.4 K"}, {8, "57.6 K"}, {47, "115.2 K"}})
    addOptionButton(kOptionButton, option, {}, QString::fromLatin1(caption));
  end();
  // Holds the number of the generator the port runs on. The user cannot type here; chooseBaudRate
  // writes the number when a rate is picked.
  ui::TextBox& brg = addTextBox(kTextBox, 13, ControlBinding::parameter(95, 1), QStringLiteral("BRG :"));
  brg.setText(QStringLiteral("BG#"));
  makeDisplayOnly(brg);
  end();
  lineFrames(9);
  end();
  beginRow();
  beginFrame(controlarray::kFrame, 4, {});
  keyDelays(QStringLiteral("Secs"));
  end();
  beginFrame(controlarray::kFrame, 13, QStringLiteral("Port Owner"));
  // Columns: the protocols, the device's own owners, the user programs.
  beginRow();
  // Each number is an option index whose caption comes from kOwners, so an index without a row
  // there would get an empty caption.
  const std::initializer_list<int> columns[] = {{33, 48, 50, 38, 32}, {49, 31, 34}, {41, 39, 42, 43}, {40, 45, 46, 44}};
  for (int i = 0; i < 4; ++i) {
    beginFrame(QStringLiteral("frOwner"), i, {});
    for (int option : columns[i]) addOptionButton(kOptionButton, option, {}, ownerCaption(option));
    end();
  }
  end();
  for (int i = 0; i < 4; ++i) borderless(control<ui::Frame>(QStringLiteral("frOwner"), i));
  // Holds the owner as read from the device. A click on an owner option changes only mPortOwner,
  // and the difference between the two tells SavePortOwner that there is something to write.
  addTextBox(kTextBox, 40, ControlBinding::parameter(95, 43)).setVisible(false);
  end();
  end();
  borderless(Frame(4));
  OptionButton(34).setEnabled(false);  // "Reserved" is the device's
  endPage();
}

void frmCommPort_960::buildModbusHost() {
  // The device keeps no host polling of its own on these ports: the page is
  // never shown and its controls are bound to nothing.
  beginPage(QStringLiteral("Modbus Host Parameters"));
  beginRow();
  hostPollingFrames(5, 16, false);
  end();
  addTextBox(kTextBox, 4, {}, QStringLiteral("Starting Host &Request :"));
  addTextBox(kTextBox, 5, {}, QStringLiteral("Host Poll &Delay :"));
  addLabel(controlarray::kLabel, 13, QStringLiteral("Transmission Status :"));
  endPage();
}

void frmCommPort_960::buildModem() {
  beginPage(QStringLiteral("Modem"));
  beginRow();
  beginFrame(controlarray::kFrame, 7, QStringLiteral("&Modem Type"));
  modemTypeOptions(-1);
  // A second binding of modem type 1, kept equal to the holder below; never shown.
  addOptionButton(kOptionButton, 37, ControlBinding::bits(95, 10, 255, 1), QStringLiteral("External")).setVisible(false);
  // The holder of the modem type, parameter 10. The visible options follow it in SetFormData and
  // tabClicked, and optionClicked writes a new choice back into it.
  addTextBox(kTextBox, 39, ControlBinding::parameter(95, 10)).setVisible(false);
  end();
  beginFrame(controlarray::kFrame, 8, {});
  modemTimes(11, 14, 15, QStringLiteral("Secs"));
  end();
  end();
  modemCommands(12, 13);
  addTextBox(kTextBox, 12, ControlBinding::parameter(95, 16), QStringLiteral("Disconnect Command :")).setText(QStringLiteral("ATH0"));
  beginRow();
  addLabel(QStringLiteral("lblModemStatus"), -1, QStringLiteral("Modem &Status :"));
  // Receives the bare status code from the device; SetFormData appends the meaning, so "3" becomes
  // "3: NO CARRIER".
  addLabel(controlarray::kLabel, 18, {}, ControlBinding::parameter(95, 9));
  end();
  endPage();
}

void frmCommPort_960::buildSrbx() {
  beginPage(QStringLiteral("SRBX"));
  beginRow();
  beginFrame(controlarray::kFrame, 9, QStringLiteral("SRB&X Mode"));
  addOptionButton(kOptionButton, 21, ControlBinding::bits(95, 18, 1, 1), QStringLiteral("Enabled"));
  addOptionButton(kOptionButton, 20, ControlBinding::bits(95, 18, 1, 0), QStringLiteral("Disabled"));
  end();
  beginFrame(controlarray::kFrame, 10, QStringLiteral("SRBX Host"));
  addTextBox(kTextBox, 25, ControlBinding::parameter(95, 26), QStringLiteral("Address :"));
  addTextBox(kTextBox, 26, ControlBinding::parameter(95, 27), QStringLiteral("Group :"));
  end();
  end();
  beginRow();
  struct Row {
    int delay;
    int delayParameter;
    const char* delayCaption;
    int frame;
    const char* frameCaption;
    int attemptsParameter;
  };
  // Row i is paired with kAttempts[i] in the loop below, so both tables must keep the same order
  // and length: the first row's delay box 29 shares frame 14 with attempts box 22.
  const Row rows[] = {{29, 20, "Delay #1 :", 14, "SRBX Attempts #1", 21},
                      {28, 22, "Delay #2 :", 15, "SRBX Attempts #2", 23},
                      {27, 24, "Delay #3 :", 16, "SRBX Attempts #3", 25}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    const Attempts& a = kAttempts[i];
    beginFrame(controlarray::kFrame, r.frame, QString::fromLatin1(r.frameCaption));
    unitBox(r.delay, ControlBinding::parameter(95, r.delayParameter), QString::fromLatin1(r.delayCaption),
            QStringLiteral("Secs"));
    // The box and its two options share one parameter, in which 255 stands for continuous
    // attempts, as SetFormData reads it.
    attemptsOptions(a, ControlBinding::parameter(95, r.attemptsParameter));
    end();
  }
  end();
  makeDisplayOnly(addTextBox(kTextBox, 31, ControlBinding::parameter(95, 19), QStringLiteral("SRBX Alarm Index :")));
  makeDisplayOnly(addTextBox(kTextBox, 30, ControlBinding::parameter(95, 17), QStringLiteral("SRBX Status :")));
  endPage();
}

void frmCommPort_960::buildStoreAndForward() {
  beginPage(QStringLiteral("Store && Forward"));
  beginFrame(controlarray::kFrame, 11, QStringLiteral("Store && Forward Mode"));
  beginRow();
  addOptionButton(kOptionButton, 36, ControlBinding::bits(95, 6, 255, 1), QStringLiteral("Enabled"));
  addOptionButton(kOptionButton, 35, ControlBinding::bits(95, 6, 255, 0), QStringLiteral("Disabled"));
  end();
  end();
  storeAndForwardPath(12, 14, 18, 28);
  endPage();
}

void frmCommPort_960::buildDiagnostics() {
  beginPage(QStringLiteral("Diagnostics"));
  beginRow();
  beginFrame(controlarray::kFrame, 17, QStringLiteral("KIV Plus Protocol"));
  makeDisplayOnly(addTextBox(kTextBox, 3, ControlBinding::parameter(95, 36), QStringLiteral("Valid &Receive Counter :")));
  makeDisplayOnly(addTextBox(kTextBox, 33, ControlBinding::parameter(95, 37), QStringLiteral("Successful Message Time :")));
  end();
  beginFrame(controlarray::kFrame, 18, QStringLiteral("Modbus"));
  makeDisplayOnly(addTextBox(kTextBox, 34, ControlBinding::parameter(95, 38), QStringLiteral("Valid &Receive Counter :")));
  makeDisplayOnly(addTextBox(kTextBox, 35, ControlBinding::parameter(95, 39), QStringLiteral("Successful Message Time :")));
  end();
  end();
  makeDisplayOnly(addTextBox(kTextBox, 38, ControlBinding::parameter(95, 42), QStringLiteral("Transmit Counter :")));
  makeDisplayOnly(addTextBox(kTextBox, 36, ControlBinding::parameter(95, 40), QStringLiteral("Invalid Message Bytes :")));
  makeDisplayOnly(addTextBox(kTextBox, 37, ControlBinding::parameter(95, 41), QStringLiteral("Invalid Message Byte Time :")));
  endPage();
}

// --- opening and reading ------------------------------------------------------------

void frmCommPort_960::beforeLoad() {
  // Type, series and version are taken once per load, and SetFormData uses these copies for its
  // decisions on which options exist or are enabled.
  kivType_ = kivType();
  kivSeries_ = kivSeries();
  version_ = protocolVersion();
  SSTab().setTabVisible(1, false);
  // Starts the sequence of an opening: acceptLoad sets the flag after its read, and the first
  // updateDerivedControls uses that read and clears the flag.
  generatorsRead_ = false;
}

bool frmCommPort_960::acceptLoad() {
  // The generators are part of what the form shows: without them it does not open.
  generatorsRead_ = ReadBaudRateGenerators();
  return generatorsRead_;
}

// Reads the four rates and each port's generator number in one request, then rebuilds the rate,
// change and use tables from the reply. Members are assigned only after the read succeeded, so a
// failure leaves the earlier tables whole.
bool frmCommPort_960::ReadBaudRateGenerators() {
  ViewAccess* view = parentView();
  if (!view || !view->Config()) return false;
  ConfigSource& config = *view->Config();
  const qint16 n = config.NumPoints(pointtype::kCommPort960, true);
  ParameterList list;
  // Generator k lives at parameter 31 + k of the device point, so 0 to 3 are parameters 31 to 34.
  // These four rows must come first in the list, because the code below finds port i's number at
  // index 4 + i.
  for (qint16 k = 0; k < 4; ++k) list.push_back({{pointtype::kDevice960, 1, static_cast<qint16>(31 + k)}, {}});
  for (qint16 p = 1; p <= n; ++p) list.push_back({{pointtype::kCommPort960, p, 1}, {}});
  if (FormFuncs::tellReadFailure(config.ReadValues(list)) != 0) return false;
  // The numbers as they are held; one held otherwise (a file row the program
  // did not write) by its text.
  const auto number = [&list](std::size_t i) {
    const ParameterValue& v = list[i].value;
    if (const float* f = v.as<float>()) return static_cast<double>(*f);
    if (const qint64* w = v.as<qint64>()) return static_cast<double>(*w);
    return FormFuncs::StringToDouble(v.fileRowText());
  };
  for (size_t k = 0; k < 4; ++k) {
    // Rates arrive as floating point and are rounded, so that they can be compared exactly with
    // the whole numbers in kRates.
    mBrgBaudRate[k] = static_cast<qint32>(std::lround(number(k)));
    // A fresh read drops rate changes that were chosen but not yet saved.
    mBrgChanged[k] = false;
    mBrgInUse[k] = false;
  }
  // The clamp matters because a negative count cast to size_t would ask for an enormous vector.
  mPortBrg.assign(static_cast<size_t>(std::max<qint16>(n, 0)), 0);
  for (size_t i = 0; i < mPortBrg.size(); ++i) {
    const double g = number(4 + i);
    // With three ports on generators 0, 1 and 1, the table marks 0 and 1 in use and leaves 2 and 3
    // free for chooseBaudRate.
    mPortBrg[i] = static_cast<qint16>(std::lround(g));
    // A generator number the device has no generator for marks none in use.
    if (mPortBrg[i] >= 0 && mPortBrg[i] <= 3) mBrgInUse[static_cast<size_t>(mPortBrg[i])] = true;
  }
  return true;
}

void frmCommPort_960::updateDerivedControls() {
  PointForm::updateDerivedControls();
  // After a save or a point change the generators are read again; the
  // opening read them already.
  if (!generatorsRead_) ReadBaudRateGenerators();
  // Cleared on each pass, so that the read made by the opening serves one fill only and the next
  // call reads again.
  generatorsRead_ = false;
  SetFormData();
}

void frmCommPort_960::selectRateOption(qint32 rate) {
  // Setting the options from code can raise optionClicked; the flag makes it return at once, so
  // showing a rate is not taken for choosing one.
  reselecting_ = true;
  // A rate that is not in kRates, such as 0 for an unknown generator, leaves all the rate options
  // unselected.
  for (auto [option, r] : kRates) OptionButton(option).setValue(r == rate);
  reselecting_ = false;
}

void frmCommPort_960::enableBaudRates(bool enabled) {
  for (auto [option, r] : kRates) OptionButton(option).setEnabled(enabled);
}

void frmCommPort_960::SetFormData() {
  const qint16 t = kivType_;
  const QString& v = version_;
  // Device type 6 must be series 1 as well as recent enough for the fast rate; other types need
  // only the version.
  OptionButton(47).setVisible((t != 6 || kivSeries_ == 1) && devfamily::hasFeature(kFastRate, t, v));
  const int g = value(13);
  // Old and new start out equal. SaveBaudRateGenerators compares the pairs later to see whether
  // the port changed its generator and whether its rate changed.
  mOldBrg = mNewBrg = static_cast<qint16>(g);
  // A generator number outside the device's four stands for no rate.
  mOldBaudRate = mNewBaudRate = g >= 0 && g <= 3 ? mBrgBaudRate[static_cast<size_t>(g)] : 0;
  selectRateOption(mNewBaudRate);
  for (const Attempts& a : kAttempts) {
    // The value 255 means to try without end: the "Continuous" option is selected and the box is
    // locked and greyed. A box holding 3 selects "Fixed Number" and stays editable.
    const bool continuous = value(a.box) == 255;
    OptionButton(continuous ? a.continuous : a.fixed).setValue(true);
    ui::TextBox& box = TextBox(a.box);
    box.setLocked(continuous);
    box.setBackColor(continuous ? ui::kColorButtonFace : ui::kColorWindow);
  }
  // Enabled first, because the port shown before may have been a modem or Ethernet port for which
  // the options were switched off.
  enableBaudRates(true);
  bool usable = true;
  TextBox(11).setText(commTypeText(value(32), t, v, &usable));
  if (!usable) enableBaudRates(false);
  const int modem = value(39);
  // Type 0 selects option 23, type 1 option 22, and any other value option 24. In that last case
  // both other options are disabled too, so the user cannot move away from the type shown.
  OptionButton(modem == 0 ? 23 : modem == 1 ? 22 : 24).setValue(true);
  OptionButton(23).setEnabled(modem == 0 || modem == 1);
  OptionButton(22).setEnabled(modem == 0 || modem == 1);
  mPortOwner = static_cast<qint16>(value(40));
  // An owner code without a row in kOwners leaves all the owner options unselected, while
  // mPortOwner keeps the code, so saving does not count it as a change.
  for (const Owner& o : kOwners) OptionButton(o.option).setValue(o.code == mPortOwner);
  // The position in the list, from 1, decides which owners a port may have: the second port is
  // barred from options 32, 48, 50 and 49, and Modbus Master is open only to ports 3 to 6.
  const int q = listPosition();
  // Off by default, so the second port, which skips the version test below, cannot keep the state
  // left by another port.
  OptionButton(49).setEnabled(false);
  for (int option : {32, 48, 50}) OptionButton(option).setEnabled(q != 2);
  if (q != 2) OptionButton(49).setEnabled((devfamily::isKiv960(t) && rt::versionAtLeast(v, kLcdOwner960)) || devfamily::isPv4400(t) || devfamily::isKiv960L(t));
  OptionButton(38).setEnabled(q >= 3 && q <= 6);
  // The label must hold the bare code at this point, since the result is written back to the same
  // caption and a caption already extended would match no code.
  const QString status = Label(18).Caption().trimmed();
  Label(18).setCaption(status + QStringLiteral(": ") + modemStatusText(status));
}

// --- option clicks ------------------------------------------------------------------

void frmCommPort_960::optionClicked(int index) {
  // Changes made by the form itself while it fills its controls must not be handled as the user's
  // choices.
  if (busy() || reselecting_) return;
  for (auto [option, rate] : kRates) {
    // An option that was clicked but is not selected is no choice of a rate, so the value is
    // checked along with the index.
    if (option == index && OptionButton(option).Value()) {
      chooseBaudRate(rate);
      return;
    }
  }
  // The attempts options, the modem types and the owners are options of their own.
  if (attemptsOptionClicked(kAttempts, index)) return;
  // The inverse of the mapping in SetFormData; -1 means that the option is not a modem type.
  const int modem = index == 23 ? 0 : index == 22 ? 1 : index == 24 ? 2 : -1;
  if (modem >= 0) {
    TextBox(39).setText(QString::number(modem));
    // Option 37 is bound to the same parameter as box 39, so both must agree or the two bindings
    // would hold different values for it.
    OptionButton(37).setValue(modem == 1);
  }
  const int owner = ownerCodeOf(index);
  // Only the member changes here; the owner goes out in SavePortOwner, which compares it with box
  // 40.
  if (owner >= 0 && OptionButton(index).Value()) mPortOwner = static_cast<qint16>(owner);
}

void frmCommPort_960::chooseBaudRate(qint32 rate) {
  // A generator that runs at the rate already: the port takes it.
  for (size_t k = 0; k < 4; ++k) {
    if (mBrgBaudRate[k] == rate) {
      TextBox(13).setText(QString::number(k));
      mNewBrg = static_cast<qint16>(k);
      mNewBaudRate = rate;
      SetDataChanged();
      return;
    }
  }
  // A list position of 0 wraps to a huge index here, fails the bounds test on the next line and
  // leaves own at -1, which ends in the warning below.
  const size_t position = static_cast<size_t>(listPosition() - 1);
  const int own = position < mPortBrg.size() ? mPortBrg[position] : -1;
  if (own < 0 || own > 3) {
    // The port's generator is none of the device's four: nothing to reprogram.
    ui::msgBox(QStringLiteral("This port's baud rate generator number (%1) is not one of the device's generators 0 to "
                              "3; its baud rate cannot be changed here.")
                   .arg(own),
               ui::Buttons::OK, ui::Icon::Warning);
    // The click has already moved the selection, so the option of the rate still in force is put
    // back.
    selectRateOption(mNewBaudRate);
    return;
  }
  // The port's own generator is free when no other port uses it.
  bool shared = false;
  for (size_t i = 0; i < mPortBrg.size(); ++i)
    if (i != position && mPortBrg[i] == own) shared = true;
  if (!shared) mBrgInUse[static_cast<size_t>(own)] = false;
  for (size_t k = 0; k < 4; ++k) {
    if (!mBrgInUse[k]) {
      // The new rate is kept only in memory, and the change flag tells SaveBaudRateGenerators to
      // write it. The generator is not marked in use, so another choice before saving can take the
      // same one again.
      mBrgBaudRate[k] = rate;
      mBrgChanged[k] = true;
      mNewBaudRate = rate;
      TextBox(13).setText(QString::number(k));
      mNewBrg = static_cast<qint16>(k);
      SetDataChanged();
      return;
    }
  }
  ui::msgBox(QStringLiteral("Selected baud rate is not available"), ui::Buttons::OK);
  // All four generators serve other ports. Box 13 was not touched, so the option shown goes back
  // to the rate of the generator it names.
  const int shown = value(13);
  selectRateOption(shown >= 0 && shown <= 3 ? mBrgBaudRate[static_cast<size_t>(shown)] : 0);
  SetDataChanged();
}

void frmCommPort_960::tabClicked() {
  if (busy()) return;
  // Held through the event processing below, so that option clicks raised by restoring the modem
  // type are ignored by optionClicked. Setting it to false at the end is right because the method
  // returned early if it was already set.
  setBusy(true);
  PointForm::tabClicked();
  // The modem options are unbound, so the selection is taken again from the holder box after the
  // base class has handled the tab.
  const int modem = value(39);
  OptionButton(modem == 0 ? 23 : modem == 1 ? 22 : 24).setValue(true);
  app::doEvents();
  setBusy(false);
}

void frmCommPort_960::ownerFrameMouseUp(int button, int shift) {
  constexpr int kRightButton = 2;
  constexpr int kShiftCtrlAlt = 1 | 2 | 4;
  // A read-only form writes nothing: the device's own owner stays out of reach.
  if (mReadOnly) return;
  // The masked value must equal 7, so all three keys are required, and other bits in shift do not
  // matter. The option is only enabled; the user still has to select it.
  if (button == kRightButton && (shift & kShiftCtrlAlt) == kShiftCtrlAlt) OptionButton(34).setEnabled(true);
}

// --- saving -------------------------------------------------------------------------

void frmCommPort_960::beforeSave() {
  if (mReadOnly) return;
  // The generators go before the owner because SavePortOwner may wait up to ten seconds for the
  // display, and the form may be closed in that time.
  SaveBaudRateGenerators();
  SavePortOwner();
}

// Writes only what changed. If a port moves from generator 1 to generator 2 at a new rate, the
// list holds the rate for parameter 33 of the device and then the number 2 for parameter 1 of the
// port.
void frmCommPort_960::SaveBaudRateGenerators() {
  ViewAccess* view = parentView();
  if (!view || !view->Config()) return;
  ParameterList rows;
  for (size_t k = 0; k < 4; ++k)
    if (mBrgChanged[k])
      rows.push_back({{pointtype::kDevice960, 1, static_cast<qint16>(31 + k)},
                      ParameterValue(ValueType::ofCode(kDataTypeFL, 4), static_cast<float>(mBrgBaudRate[k]))});
  if (mNewBrg != mOldBrg)
    rows.push_back({{pointtype::kCommPort960, formDef.PointNumber, 1}, ParameterValue(ValueType::ofCode(kDataTypeUINT8, 1), qint64{mNewBrg})});
  if (rows.empty()) return;
  const qint16 written = FormFuncs::tellWriteFailure(view->Config()->WriteValues(rows));
  // In a view that is not online there is no live link whose rate would have to follow.
  if (!isOnlineView()) return;
  ConfigDataStore* data = view->ConfigData();
  DeviceLinkFacts* link = data ? data->as<DeviceLinkFacts>() : nullptr;
  // KivCommPort counts from 0 and point numbers from 1, hence the added one. Nothing more is
  // needed unless this is the port the PC talks through and its rate really changed.
  if (!link || formDef.PointNumber != link->KivCommPort() + 1 || mNewBaudRate == mOldBaudRate) return;
  // The PC's link follows only a rate the device took: else it would lose the device.
  if (written != 0) {
    settingsforms::reportRateRefused(mOldBaudRate);
    return;
  }
  // The form may be gone when the call below returns, so this reference is tested before a member
  // is touched again.
  ui::FormRef<frmCommPort_960> self(this);
  settingsforms::followConnectedPortRate(mOldBaudRate, mNewBaudRate);
  if (!self || !parentView()) return;
  // Reading the written rows back proves that the device answers at the new rate; only then does
  // the status bar show the link as online.
  if (FormFuncs::tellReadFailure(parentView()->Config()->ReadValues(rows)) == 0) ui::statusBar().setPanelPicture(3, ui::kPictureOnLine);
}

void frmCommPort_960::SavePortOwner() {
  if (mPortOwner == value(40)) return;
  ViewAccess* view = parentView();
  if (!view || !view->Config()) return;
  if (!isOnlineView()) {
    // Without a device there is no request to send, so the owner goes into the bound box 40 and is
    // stored with the form's other values.
    TextBox(40).setText(QString::number(mPortOwner));
    return;
  }
  DeviceRequests* device = view->Config()->as<DeviceRequests>();
  if (!device) return;
  // The request addresses the port by a one-byte number, which the configuration derives from the
  // list position.
  const auto point = static_cast<std::uint8_t>(view->Config()->IoPointNumber(pointtype::kCommPort960, static_cast<qint16>(listPosition())));
  const DeviceReply written = KivReadWriteSupport::WritePortOwner(*device, point, static_cast<std::uint8_t>(mPortOwner));
  if (!written.answered()) {
    // The message fits only a refusal for a user program owner, codes 5 to 12, so the owner is
    // tested along with the error code.
    if (mPortOwner >= 5 && mPortOwner <= 12 && written.isErrorReply() && written.errorCode() == kUserProgramRunning)
      ui::msgBox(QStringLiteral("User Program must be stopped prior to changing the port owner on this port."),
                 ui::Buttons::OK, ui::Icon::Critical);
    return;
  }
  // The other owners are finished once the request is answered.
  if (mPortOwner != kOwnerLcd) return;
  // The keypad display takes the port in its own time: wait until the
  // device reports it as the owner, for at most ten seconds.
  ui::FormRef<frmCommPort_960> self(this);
  const qint64 deadline = app::msecs() + kLcdWaitMs;
  for (;;) {
    FormFuncs::Delay(kLcdPollMs);
    // Events may run during the delay, so the form is tested before the device pointer, which came
    // from its view, is used again. Passing the deadline ends the wait without a message.
    if (!self || app::msecs() > deadline) return;
    const DeviceReply owner = KivReadWriteSupport::ReadPortOwner(*device, point);
    // An unanswered poll is not an error here; the loop tries again until the deadline.
    if (owner.answered() && owner.at(4) == kOwnerLcd) return;
    if (!self) return;
  }
}
