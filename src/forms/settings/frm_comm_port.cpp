// The older device types' comm port form: its pages, what each device type,
// version, port and slot module shows, the 237's owner and baud rate rules,
// the PC's link following its own port's rate, and the warm start after an
// owner change.
#include "forms/settings/frm_comm_port.h"
#include "device/module_types.h"
#include "device/restart_outcome.h"
#include "formkit/failure_sentence.h"
#include "formkit/control_arrays.h"

#include "device/device_link_facts.h"
#include "device/kiv_support_230.h"
#include "device/kiv_utility_requests.h"
#include "dictionary/config_data_store.h"
#include "dictionary/form_funcs_values.h"
#include "formkit/form_data.h"
#include "formkit/form_utils.h"
#include "forms/settings/pc_link_rate.h"
#include "forms/settings/settings_actions.h"
#include "runtime/version_text.h"
#include "ui/interaction.h"
#include "forms/window_ids.h"
#include "formkit/write_failure.h"
#include "dictionary/device_types.h"

#include <QLabel>
#include <cmath>

namespace {

// Marlix 237 (type 10): from these protocol versions.
const QString kZefraOwner237 = QStringLiteral("1.10");
const QString kSlotModules237 = QStringLiteral("1.30");
const QString kSlaveOnlyOwner237 = QStringLiteral("1.60");
// Marlix 233 and 234 (type 8).
const QString kRbxAckTimeout233 = QStringLiteral("1.20");
const QString kBoardType233 = QStringLiteral("1.20");
const QString kIdleTime233 = QStringLiteral("2.11");
// Marlix 523 and 524 (types 4 and 5): the extra key-on delay in parameter 37.
const QString kExtraKeyOn523 = QStringLiteral("2.44");

constexpr qint16 kPorts = 14;
constexpr int kFastRate = 115200;

// The baud rate options and the rates they stand for.
constexpr std::pair<int, qint32> kRates[] = {{0, 300},   {1, 600},    {2, 1200},   {3, 2400},   {4, 4800},
                                             {5, 9600},  {6, 19200},  {34, 38400}, {33, 57600}, {37, kFastRate}};
// The owner options and their codes.
constexpr std::pair<int, int> kOwners[] = {{39, 0}, {38, 1}, {40, 2}, {41, 3}, {45, 5}};
// The attempts boxes and their "Fixed Number" and "Continuous" options.
constexpr CommPortForm::Attempts kAttempts[] = {{14, 26, 25}, {15, 27, 28}, {16, 29, 30}};

using namespace controlarray;
using settingsforms::oneOf;

}  // namespace

// --- texts ----------------------------------------------------------------------------

QString frmCommPort::commBoardText(int status) {
  return (status & 1) ? QStringLiteral("None") : QStringLiteral("Installed");
}

QString frmCommPort::rbxStatusText(int status) {
  return (status & 2) ? QStringLiteral("Active") : QStringLiteral("Inactive");
}

QString frmCommPort::modemStatusText(int code) {
  switch (code) {
    case 0: return QStringLiteral("OK");
    case 1: return QStringLiteral("Connected");
    case 2: return QStringLiteral("Ring");
    default: return QString::number(code);
  }
}

QString frmCommPort::boardType233Text(int code) {
  switch (code) {
    case 0: return QStringLiteral("None");
    case 1: return QStringLiteral("RS232");
    case 2: return QStringLiteral("Modem");
    case 4: return QStringLiteral("Logic");
    default: return QString::number(code);
  }
}

QString frmCommPort::boardType237Text(int listIndex, int module) {
  switch (listIndex) {
    case 0: return QStringLiteral("RS-232");
    case 1: return QStringLiteral("RS-485");
    case 2:
    case 3:
      switch (module) {
        case moduletype::kModem: return QStringLiteral("Modem");
        case moduletype::kRs232: return QStringLiteral("RS-232");
        case moduletype::kRs485: return QStringLiteral("RS-485");
        case moduletype::kEnhancedComm: return QStringLiteral("ECM");
        default: return listIndex == 2 ? QStringLiteral("RS-232") : QString();
      }
    default: return {};
  }
}

std::array<bool, 4> frmCommPort::ownersOffered(int listIndex, int module) {
  constexpr std::array<bool, 4> kSlaveOnly{true, false, false, true};
  constexpr std::array<bool, 4> kWithMaster{true, true, false, true};
  constexpr std::array<bool, 4> kAll{true, true, true, true};
  constexpr std::array<bool, 4> kNone{false, false, false, false};
  switch (listIndex) {
    case 0: return kSlaveOnly;
    case 1: return kWithMaster;
    case 2:
    case 3:
      if (module == moduletype::kModem || module == moduletype::kEnhancedComm) return kSlaveOnly;
      if (module == moduletype::kRs485) return kWithMaster;
      if (module == moduletype::kRs232) return kAll;
      return listIndex == 2 ? kAll : kNone;  // slot 6 is an RS-232 port without a module of its own
    default: return kNone;
  }
}

// --- the pages ------------------------------------------------------------------------

frmCommPort::frmCommPort()
    : CommPortForm(win::frmCommPort.toString(), QStringLiteral("Comm Port"), kPorts,
                {.tagBoxIndex = 0, .autoScan = false, .ownSaveQuestion = true}) {
  // The Enhanced Comm module's settings, at the module's point.
  showAlso(80);
  pointSelector(QStringLiteral("Comm &Ports :"));
  buildGeneral();
  buildModbusHost();
  buildModem();
  buildRbx();
  buildStoreAndForward();
  buildEcmGeneral();
  buildEcmAdvanced();
  finish();
  pagesFillTheTabs();
  for (ui::Control* c : controls())
    if (const ControlBinding* bound = binding(*c); bound && bound->Tag.PointType == 80) ecmTags_.emplace_back(c, *bound);
}

void frmCommPort::buildGeneral() {
  beginPage(QStringLiteral("General"));
  // The page's settings in one area, which the notice of a port on a
  // network radio module takes the place of.
  beginFrame(QStringLiteral("frGeneral"), 0, {});
  beginRow();
  beginFrame(controlarray::kFrame, 0, QStringLiteral("&Baud Rate"));
  beginRow();
  for (auto [option, caption] : {std::pair{0, "300"}, {1, "600"}, {2, "1200"}, {3, "2400"}, {4, "4800"}})
    addOptionButton(kOptionButton, option, ControlBinding::bits(14, 1, 65535, kRates[option].second), QString::fromLatin1(caption));
  end();
  beginRow();
  addOptionButton(kOptionButton, 5, ControlBinding::bits(14, 1, 65535, 9600), QStringLiteral("9600"));
  addOptionButton(kOptionButton, 6, ControlBinding::bits(14, 1, 65535, 19200), QStringLiteral("19.2 K"));
  addOptionButton(kOptionButton, 34, ControlBinding::bits(14, 1, 65535, 38400), QStringLiteral("38.4 K"));
  addOptionButton(kOptionButton, 33, ControlBinding::bits(14, 1, 65535, 57600), QStringLiteral("57.6 K"));
  // The device keeps 115200 as 0: its field has room for the lower rates only.
  addOptionButton(kOptionButton, 37, ControlBinding::bits(14, 1, 65535, 0), QStringLiteral("115.2 K"));
  end();
  end();
  lineFrames(7);
  end();
  OptionButton(0).setVisible(false);
  beginRow();
  beginFrame(controlarray::kFrame, 4, {});
  keyDelays(QStringLiteral("Seconds"));
  addTextBox(kTextBox, 3, ControlBinding::parameter(14, 14), QStringLiteral("Valid &Receive Ctr :"));
  // The idle time's row caption shows and hides with its box.
  addTextBox(kTextBox, 35, ControlBinding::parameter(14, 36), QStringLiteral("Idle &Time :"));
  showWholeNumbers({35});
  sameRow();
  addLabel(controlarray::kLabel, 28, QStringLiteral("Milliseconds"));
  beginRow();
  addLabel(controlarray::kLabel, 5, QStringLiteral("Comm Board :"));
  addLabel(controlarray::kLabel, 6, {});
  end();
  addTextBox(kTextBox, 12, ControlBinding::parameter(14, 5)).setVisible(false);
  beginFrame(controlarray::kFrame, 18, {});
  beginRow();
  addLabel(controlarray::kLabel, 25, QStringLiteral("Board Type :"));
  addLabel(controlarray::kLabel, 26, QStringLiteral("None"));
  end();
  addTextBox(kTextBox, 34, ControlBinding::parameter(14, 9)).setVisible(false);
  end();
  end();
  beginFrame(controlarray::kFrame, 6, QStringLiteral("RTS/CTS &Handshaking"));
  addOptionButton(kOptionButton, 20, ControlBinding::bits(14, 6, 8, 8), QStringLiteral("Enabled"));
  addOptionButton(kOptionButton, 21, ControlBinding::bits(14, 6, 8, 0), QStringLiteral("Disabled"));
  end();
  beginFrame(controlarray::kFrame, 19, QStringLiteral("Port Owner"));
  addOptionButton(kOptionButton, 39, ControlBinding::bits(14, 37, 255, 0), QStringLiteral("KIV/Modbus Slave Protocol"));
  addOptionButton(kOptionButton, 38, ControlBinding::bits(14, 37, 255, 1), QStringLiteral("Modbus Master"));
  addOptionButton(kOptionButton, 40, ControlBinding::bits(14, 37, 255, 2), QStringLiteral("Zefra"));
  addOptionButton(kOptionButton, 41, ControlBinding::bits(14, 37, 255, 3), QStringLiteral("User Program Controlled"));
  addOptionButton(kOptionButton, 45, ControlBinding::bits(14, 37, 255, 5), QStringLiteral("Modbus Slave Only"));
  end();
  end();
  end();
  beginFrame(controlarray::kFrame, 24, {});
  ui::Label& notice = addLabel(controlarray::kLabel, 49,
                               QStringLiteral("Network Interface Module has no configurable Comm Port parameters."));
  // Centred in the room the page's settings leave.
  notice.label()->setAlignment(Qt::AlignCenter);
  notice.widget()->setMinimumHeight(notice.widget()->sizeHint().height() * 6);
  end();
  Frame(24).setVisible(false);
  borderless(control<ui::Frame>(QStringLiteral("frGeneral"), 0));
  borderless(Frame(4));
  OptionButton(41).setEnabled(false);  // the user program takes the port itself
  Frame(19).setVisible(false);
  endPage();
}

void frmCommPort::buildModbusHost() {
  beginPage(QStringLiteral("Modbus Host Parameters"));
  beginRow();
  hostPollingFrames(7, 14, true);
  end();
  addTextBox(kTextBox, 4, ControlBinding::parameter(14, 9), QStringLiteral("Starting Host &Request :")).setText(QStringLiteral("0"));
  unitRows({{5, 10, "Host Poll &Delay :", "0"}}, QStringLiteral("Seconds"));
  beginRow();
  addLabel(controlarray::kLabel, 13, QStringLiteral("Transmission Status :"));
  addLabel(controlarray::kLabel, 12, QStringLiteral("Idle"));
  end();
  endPage();
}

void frmCommPort::buildModem() {
  beginPage(QStringLiteral("Modem"));
  beginRow();
  beginFrame(controlarray::kFrame, 9, QStringLiteral("&Modem Type"));
  modemTypeOptions(16);
  end();
  beginFrame(controlarray::kFrame, 10, {});
  modemTimes(17, 20, 21, QStringLiteral("Seconds"));
  end();
  end();
  OptionButton(24).setEnabled(false);
  modemCommands(18, 19);
  beginRow();
  addLabel(controlarray::kLabel, 19, QStringLiteral("Modem &Status :"));
  addLabel(controlarray::kLabel, 20, {}, ControlBinding::parameter(14, 15));
  end();
  addTextBox(kTextBox, 11, ControlBinding::parameter(14, 15)).setVisible(false);
  endPage();
}

void frmCommPort::buildRbx() {
  beginPage(QStringLiteral("RBX"));
  beginRow();
  beginFrame(controlarray::kFrame, 11, QStringLiteral("RB&X Mode"));
  addOptionButton(kOptionButton, 32, ControlBinding::bits(14, 6, 2, 2), QStringLiteral("Enabled"));
  addOptionButton(kOptionButton, 31, ControlBinding::bits(14, 6, 2, 0), QStringLiteral("Disabled"));
  end();
  beginFrame(controlarray::kFrame, 12, QStringLiteral("RBX Host"));
  addTextBox(kTextBox, 17, ControlBinding::parameter(14, 28), QStringLiteral("Address :"));
  addTextBox(kTextBox, 18, ControlBinding::parameter(14, 29), QStringLiteral("Group :"));
  end();
  beginFrame(controlarray::kFrame, 13, QStringLiteral("Delay"));
  unitRows({{21, 22, "Delay #1 :"}, {20, 24, "Delay #2 :"}, {19, 26, "Delay #3 :"}}, QStringLiteral("Seconds"));
  end();
  end();
  beginRow();
  const int attemptsParameters[] = {23, 25, 27};
  for (int i = 0; i < 3; ++i) {
    const Attempts& a = kAttempts[i];
    beginFrame(controlarray::kFrame, 14 + i, QStringLiteral("RBX Attempts #%1").arg(i + 1));
    attemptsOptions(a, ControlBinding::parameter(14, attemptsParameters[i]));
    end();
  }
  end();
  beginRow();
  beginFrame(controlarray::kFrame, 20, QStringLiteral("Extra Key On Delay"));
  beginRow();
  addOptionButton(kOptionButton, 18, ControlBinding::bits(14, 6, 4, 4), QStringLiteral("Enabled"));
  addOptionButton(kOptionButton, 19, ControlBinding::bits(14, 6, 4, 0), QStringLiteral("Disabled"));
  end();
  unitBox(32, tagOfParameter(10), {}, QStringLiteral("Seconds"));
  end();
  beginFrame(controlarray::kFrame, 17, QStringLiteral("RBX Ack Timeout"));
  unitBox(33, tagOfParameter(20), {}, QStringLiteral("Seconds")).setText(QStringLiteral("60"));
  end();
  end();
  makeDisplayOnly(addTextBox(kTextBox, 23, ControlBinding::parameter(14, 11), QStringLiteral("RBX Alarm Index :")));
  makeDisplayOnly(addTextBox(kTextBox, 22, {}, QStringLiteral("RBX Status :")));
  addTextBox(kTextBox, 13, ControlBinding::parameter(14, 5)).setVisible(false);
  endPage();
}

void frmCommPort::buildStoreAndForward() {
  beginPage(QStringLiteral("Store && Forward"));
  beginFrame(controlarray::kFrame, 21, QStringLiteral("Store && Forward Port"));
  beginRow();
  addOptionButton(kOptionButton, 36, ControlBinding::bits(14, 6, 32, 0), QStringLiteral("Same Port"));
  addOptionButton(kOptionButton, 35, ControlBinding::bits(14, 6, 32, 32), QStringLiteral("Opposite Port"));
  end();
  end();
  storeAndForwardPath(22, 24, 28, 30);
  endPage();
}

// --- opening --------------------------------------------------------------------------

qint16 frmCommPort::slotModule(qint16 slot) const {
  ViewAccess* view = parentView();
  return view ? KivReadWriteSupport::ModuleType(*view, slot) : qint16(0);
}

void frmCommPort::beforeLoad() {
  const qint16 t = t_ = kivType();
  const QString v = v_ = protocolVersion();
  borderless(Frame(18));
  ui::TabStrip& tabs = SSTab();
  for (int tab : {2, 4}) tabs.setTabVisible(tab, false);
  tabs.setTabVisible(1, oneOf(t, {2, 3, 16, 18}));
  const bool commBoardLine = !oneOf(t, {2, 3, 4, 5, 10, 12, 13, 16, 18});
  Label(5).setVisible(commBoardLine);
  Label(6).setVisible(commBoardLine);
  mOldPortOwner = mPortOwner = 0;
  Frame(19).setVisible(t == 10);
  if (t == 10 && rt::versionAtLeast(v, kSlotModules237)) {
    for (int i = 0; i < 2; ++i) {
      const qint16 m = slotModule(static_cast<qint16>(i + 5));
      mSlotModuleType[static_cast<size_t>(i)] = m == moduletype::kEnhancedComm || m == moduletype::kNetwork ? m : 0;
    }
  }
  // The module pages show for a port on an Enhanced Comm module only.
  tabs.setTabVisible(5, false);
  tabs.setTabVisible(6, false);
  bindEcmControls(t == 10 && parentView() && parentView()->Config() && parentView()->Config()->NumPoints(80, false) > 0);
  SetEnhancedCommLogical(formDef.PointNumber - 1);
  Frame(17).setVisible(false);
  auto idleLine = [this](bool shown) {
    Label(28).setVisible(shown);
    TextBox(35).setVisible(shown);
  };
  idleLine(false);
  for (int option : {33, 34, 37}) OptionButton(option).setVisible(false);
  if (t == 10) {
    idleLine(true);
    for (int option : {33, 34, 37}) OptionButton(option).setVisible(true);
    OptionButton(40).setVisible(rt::versionAtLeast(v, kZefraOwner237));
  } else if (t == 8) {
    Frame(17).setVisible(rt::versionAtLeast(v, kRbxAckTimeout233));
    idleLine(rt::versionAtLeast(v, kIdleTime233));
  } else if (devfamily::isMidSeries(t)) {
    idleLine(true);
    const bool extra = rt::versionAtLeast(v, kExtraKeyOn523);
    Frame(20).setVisible(extra);
    if (extra) bindControl(TextBox(32), ControlBinding::parameter(14, 37));
  }
}

// --- the fill step --------------------------------------------------------------------

void frmCommPort::updateDerivedControls() {
  PointForm::updateDerivedControls();
  try {
    SetFormData();
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":SetFormData Error "), e, ui::Icon::Warning);
  }
}

void frmCommPort::SetFormData() {
  const qint16 t = t_;
  const int i = ComboBox(0).ListIndex();
  ui::TabStrip& tabs = SSTab();
  OptionButton(0).setVisible(oneOf(t, {2, 3, 10, 16, 18}));
  // The module serving the port at list index 2 (slot 6) or 3 (slot 5), read afresh.
  const qint16 module = i == 2 ? slotModule(6) : i == 3 ? slotModule(5) : qint16(0);
  if (t == 10) {
    const int owners[] = {39, 38, 40, 45};
    for (int option : owners) OptionButton(option).setEnabled(false);
    OptionButton(45).setVisible(rt::versionAtLeast(parentView()->KivProtocolVersion(), kSlaveOnlyOwner237));
    if (!OptionButton(41).Value()) {
      const std::array<bool, 4> offered = ownersOffered(i, module);
      for (size_t k = 0; k < 4; ++k) OptionButton(owners[k]).setEnabled(offered[k]);
    }
    Frame(18).setVisible(true);
    Label(26).setCaption(boardType237Text(i, module));
  }
  if (t == 8 && i == 2 && rt::versionAtLeast(v_, kBoardType233)) {
    Frame(18).setVisible(true);
    Label(26).setCaption(boardType233Text(value(34)));
  }
  if (t == 8) {
    tabs.setTabVisible(2, i == 2);
    const bool internal = OptionButton(24).Value();
    OptionButton(23).setEnabled(i != 2 || !internal);
    OptionButton(22).setEnabled(i != 2 || !internal);
  } else if (t == 10) {
    tabs.setTabVisible(2, !mEcmPort);
    const bool internal = OptionButton(24).Value();
    OptionButton(23).setEnabled(!internal);
    OptionButton(22).setEnabled(!internal);
    if (!internal) OptionButton(24).setEnabled(false);
  } else {
    tabs.setTabVisible(2, i >= 1);
  }
  if (t == 8) tabs.setTabVisible(3, true);
  else if (t == 10) tabs.setTabVisible(3, !mEcmPort);
  else if (devfamily::isDistrictRegulator(t)) tabs.setTabVisible(3, false);
  else tabs.setTabVisible(3, i >= 1);
  if (oneOf(t, {2, 3, 4, 5, 16, 18})) tabs.setTabVisible(4, i >= 1);
  bool rtsCts = true;
  if (oneOf(t, {4, 5, 10, 12, 13})) rtsCts = false;
  else if (oneOf(t, {2, 3, 16, 18})) rtsCts = i != 0;
  else if (t == 8) rtsCts = i == 2 && (value(12) & 1) == 0 && value(34) == 4;
  Frame(6).setVisible(rtsCts);
  for (const Attempts& a : kAttempts) {
    const bool continuous = value(a.box) == 255;
    OptionButton(continuous ? a.continuous : a.fixed).setValue(true);
    optionClicked(continuous ? a.continuous : a.fixed);
  }
  Label(6).setCaption(commBoardText(value(12)));
  TextBox(22).setText(rbxStatusText(value(13)));
  Label(20).setCaption(modemStatusText(value(11)));
  if (t == 10 && formDef.PointData) {
    // The values as the last read keyed them (by point for a list read).
    auto read = [&](qint16 parameter) {
      const auto it = formDef.PointData->find(FormFuncs::pointDataKey(formDef.RequestOpcode, kPorts, parameter, formDef.PointNumber));
      return it == formDef.PointData->end() ? 0 : static_cast<qint32>(std::lround(FormFuncs::StringToDouble(FormFuncs::pointDataText(it.value()))));
    };
    mOldPortOwner = mPortOwner = read(37);
    mOldBaudRate = mNewBaudRate = read(1);
  }
  Label(48).setCaption(Label(26).Caption());
  // The module's resets and re-initialization act on the device.
  for (int b : {101, 102, 103, 104}) cmdButton(b).setEnabled(!mReadOnly);
  Frame(24).setVisible(false);
  control<ui::Frame>(QStringLiteral("frGeneral"), 0).setVisible(true);
  if (t == 10 && (i == 2 || i == 3) && mSlotModuleType[static_cast<size_t>(3 - i)] == moduletype::kNetwork) {
    // The port has nothing to configure: only the notice, on the first page.
    tabs.setTabVisible(0, true);
    tabs.setTab(0);
    for (int tab = 1; tab < tabs.Tabs(); ++tab) tabs.setTabVisible(tab, false);
    control<ui::Frame>(QStringLiteral("frGeneral"), 0).setVisible(false);
    Frame(24).setVisible(true);
  }
}

// --- options --------------------------------------------------------------------------

void frmCommPort::optionClicked(int index) {
  if (attemptsOptionClicked(kAttempts, index)) return;
  if (busy() || !OptionButton(index).Value()) return;
  for (auto [option, rate] : kRates) {
    if (option == index) {
      mNewBaudRate = rate;
      CheckOwnerBaudRate(index);
      return;
    }
  }
  for (auto [option, owner] : kOwners) {
    if (option == index) {
      mPortOwner = owner;
      CheckOwnerBaudRate(index);
      return;
    }
  }
}

void frmCommPort::CheckOwnerBaudRate(int index) {
  if (t_ != 10) return;
  const bool fastRate = index == 33 || index == 34 || index == 37;
  const bool fastRateSelected = OptionButton(33).Value() || OptionButton(34).Value() || OptionButton(37).Value();
  if (!((fastRate && OptionButton(40).Value()) || (index == 40 && fastRateSelected))) return;
  ui::msgBox(QStringLiteral("When the port owner is Zefra\r\nthe maximum allowed baud rate is 19.2k."), ui::Buttons::OK,
             ui::Icon::Warning, QStringLiteral("WARNING"));
  OptionButton(6).setValue(true);
}

bool frmCommPort::filterKey(int, int&) {
  return true;  // the port's boxes take every key
}

// --- saving ---------------------------------------------------------------------------

bool frmCommPort::IsConnectedPortBaudChange() const {
  ViewAccess* view = parentView();
  // The device keeps 115200 as 0: choosing it again is no change.
  const qint32 old = mOldBaudRate == 0 ? kFastRate : mOldBaudRate;
  if (t_ != 10 || !view || view->ViewType() != kViewOnline || mNewBaudRate == old) return false;
  ConfigDataStore* data = view->ConfigData();
  DeviceLinkFacts* link = data ? data->as<DeviceLinkFacts>() : nullptr;
  return link && formDef.PointNumber == link->KivCommPort() + 1;
}

void frmCommPort::ChangeConnectedPortBaudRate() {
  ViewAccess* view = parentView();
  if (!view || !view->Config()) return;
  const int idle = value(35);
  // Whole numbers, each converted to its parameter's type (which differs by device type) by the write.
  const auto whole = [](qint64 number) { return ParameterValue(ValueType::ofCode(kDataTypeINT32, 4), number); };
  ParameterList rows{{{kPorts, formDef.PointNumber, 1}, whole(mNewBaudRate == kFastRate ? 0 : mNewBaudRate)}};
  if (mNewBaudRate == kFastRate) {
    rows.push_back({{kPorts, formDef.PointNumber, 36}, whole(1)});
  } else if ((mOldBaudRate == kFastRate || mOldBaudRate == 0) && idle == 1) {
    rows.push_back({{kPorts, formDef.PointNumber, 36}, whole(30)});
    TextBox(35).setText(QStringLiteral("30"));
  }
  const qint32 oldRate = mOldBaudRate == 0 ? kFastRate : mOldBaudRate;
  // The PC's link follows only a rate the device took: else it would lose the device.
  if (FormFuncs::tellWriteFailure(view->Config()->WriteValues(rows)) != 0) {
    settingsforms::reportRateRefused(oldRate);
    return;
  }
  settingsforms::followConnectedPortRate(oldRate, mNewBaudRate);
}

void frmCommPort::beforeSave() {
  if (mReadOnly) return;
  if (IsConnectedPortBaudChange()) ChangeConnectedPortBaudRate();
  if (mEcmPort && runningButton() == kButtonApply) SaveAutoResetProtocols();
}

void frmCommPort::afterSaveStep(int button, bool saved) {
  // An owner change takes effect when the 237 starts again.
  const bool applied = button == kButtonApply || saved;
  if (!applied || t_ != 10 || mPortOwner == mOldPortOwner || !isOnlineView() || mReadOnly) return;
  FormFuncs::tellFailure(KivSupport_230::WarmStartOutcome_230(*parentView()).failure());
}

void frmCommPort::unloadStep() {
  PointForm::unloadStep();
  formDef.Controls.clear();
}
