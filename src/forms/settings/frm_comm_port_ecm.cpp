// The comm port form on a Marlix 237 port served by an Enhanced Comm module:
// the module's two pages, their binding to the module's point of point type
// 80, the gates on the protocol and module versions, the range check of the
// timing values, the automatic-reset choices and the module's resets.
#include "forms/settings/frm_comm_port.h"
#include "formkit/control_arrays.h"

#include "dictionary/point_type_numbers.h"
#include "dictionary/form_funcs_values.h"
#include "formkit/form_data.h"
#include "forms/settings/settings_actions.h"
#include "runtime/version_text.h"
#include "ui/interaction.h"

namespace {

constexpr qint16 kEcm = 80;
constexpr qint16 kModules = pointtype::kModule;
// The module type code in mSlotModuleType that turns a port into a module port in
// SetEnhancedCommLogical.
constexpr int kEnhancedComm = 45;
// Tab indexes, right only while five pages, tabs 0 to 4, stand before the module's two.
// SetEnhancedCommLogical shows and hides the pages by these numbers.
constexpr int kEcmGeneral = 5;
constexpr int kEcmAdvanced = 6;
// Protocol versions of the Marlix 237 from which the module's advanced page
// and its re-initialization show; module versions above and from which.
const QString kAdvanced237 = QStringLiteral("1.83");
// The version ends in a letter, so it is compared through rt::versionAtLeast and not as a number.
const QString kReinit237 = QStringLiteral("1.84A");
constexpr double kAdvancedModule = 1.04;  // above it
constexpr double kReinitModule = 1.06;    // from it

using namespace controlarray;

// The module version as a decimal of hundredths, so that 1.06 read is not below 1.06.
qint64 hundredths(double v) { return static_cast<qint64>(std::llround(v * 100.0)); }

}  // namespace

// --- the pages ------------------------------------------------------------------------

void frmCommPort::buildEcmGeneral() {
  beginPage(QStringLiteral("ECM General"));
  // Builds a box on point type 80 at point 1. That point is only a start: SetEnhancedCommLogical
  // moves the binding to the module that serves the port, 1 or 2.
  auto ecm = [this](int box, int parameter, const char* caption, bool readOnly = false) -> ui::TextBox& {
    ui::TextBox& b = addTextBox(kTextBox, box, ControlBinding::parameter(80, parameter, 1), QString::fromLatin1(caption));
    if (readOnly) makeDisplayOnly(b);
    return b;
  };
  beginRow();
  beginFrame(QStringLiteral("frEcm"), 0, QStringLiteral("Addressing"));
  ecm(41, 0, "MAC Address :", true);
  ecm(43, 1, "IP Address :");
  ecm(42, 2, "Subnet Mask :");
  ecm(44, 3, "Gateway Address :");
  end();
  beginFrame(QStringLiteral("frEcm"), 1, QStringLiteral("Address to Use"));
  // Three options on one parameter: the values 0, 1 and 2 select which address is used.
  addOptionButton(controlarray::kOptionButton, 44, ControlBinding::bits(80, 14, 255, 0, 1), QStringLiteral("Device Address"));
  addOptionButton(controlarray::kOptionButton, 43, ControlBinding::bits(80, 14, 255, 1, 1), QStringLiteral("Slave Address"));
  addOptionButton(controlarray::kOptionButton, 42, ControlBinding::bits(80, 14, 255, 2, 1), QStringLiteral("Either Device or Slave"));
  ecm(37, 15, "Slave Address :");
  end();
  end();
  beginRow();
  // The two protocols the module serves, each with its port, connections
  // and reset: a box and the module's parameter for each setting.
  struct Field {
    // The order matters for the initializers below: {48, 4} is box 48 on parameter 4.
    int box, parameter;
  };
  struct Protocol {
    int frame;
    const char* caption;
    Field port, inactivity, active, keepAlive;
    // The button numbers must match the cases in ownButtonClicked.
    int resetButton;
  };
  for (const Protocol& p : {Protocol{2, "KIV/Modbus Protocol", {48, 4}, {47, 6}, {45, 5}, {46, 8}, 101},
                            Protocol{3, "Modbus", {36, 9}, {38, 11}, {40, 10}, {39, 13}, 102}}) {
    beginFrame(QStringLiteral("frEcm"), p.frame, QString::fromLatin1(p.caption));
    ecm(p.port.box, p.port.parameter, "IP Port Number :");
    ecm(p.inactivity.box, p.inactivity.parameter, "Inactivity Time :");
    sameRow();
    // The counter gives each unit label an index of its own in the lblUnit array.
    addLabel(QStringLiteral("lblUnit"), unitLabels_++, QStringLiteral("Minutes"));
    ecm(p.active.box, p.active.parameter, "Active Connections :", true);
    // Built and bound like the others but hidden, so its value is not offered for editing.
    ecm(p.keepAlive.box, p.keepAlive.parameter, "Keep Alive Time :").setVisible(false);
    addCommandButton(controlarray::kCommandButton, p.resetButton, QStringLiteral("Reset All Connections"));
    end();
  }
  end();
  beginRow();
  // Bound to point type 14 and not to the module, so it is left alone when the module's controls
  // are moved to another point.
  makeDisplayOnly(addTextBox(kTextBox, 49, ControlBinding::parameter(14, 14), QStringLiteral("Valid &Receive Ctr :")));
  addLabel(controlarray::kLabel, 47, QStringLiteral("Board Type :"));
  addLabel(controlarray::kLabel, 48, {});
  end();
  endPage();
}

void frmCommPort::buildEcmAdvanced() {
  beginPage(QStringLiteral("ECM Advanced"));
  beginRow();
  beginFrame(controlarray::kFrame, 25, QStringLiteral("Gratuitous ARP"));
  beginRow();
  addOptionButton(controlarray::kOptionButton, 46, ControlBinding::bits(80, 122, 255, 1, 1), QStringLiteral("Enable"));
  addOptionButton(controlarray::kOptionButton, 47, ControlBinding::bits(80, 122, 255, 0, 1), QStringLiteral("Disable"));
  end();
  // The text of this box, box 51 and box 52 is checked by timingValuesInRange before a button on
  // this page is accepted.
  unitBox(50, ControlBinding::parameter(80, 123, 1), QStringLiteral("GARP Init Timer :"), QStringLiteral("mins"));
  unitBox(51, ControlBinding::parameter(80, 125, 1), QStringLiteral("GARP Frequency :"), QStringLiteral("secs"));
  addCommandButton(controlarray::kCommandButton, 103, QStringLiteral("Reset"));
  end();
  beginFrame(controlarray::kFrame, 26, QStringLiteral("ECM Module Re-Initialization"));
  beginRow();
  addLabel(QStringLiteral("Label4"), -1, QStringLiteral("Manual Reset :"));
  addCommandButton(controlarray::kCommandButton, 104, QStringLiteral("Reset ECM Module"));
  end();
  addLabel(QStringLiteral("Label5"), -1, QStringLiteral("Automatic Reset on Inactivity :"));
  beginRow();
  // The two boxes are unbound because they share parameter 132 as one number.
  // SetEnhancedCommLogical ticks them from it, and SaveAutoResetProtocols puts it together again.
  addCheckBox(controlarray::kCheckBox, 0, {}, QStringLiteral("KIV Protocol"));
  addCheckBox(controlarray::kCheckBox, 1, {}, QStringLiteral("Modbus (VU237 as Slave)"));
  end();
  unitBox(52, ControlBinding::parameter(80, 133, 1), QStringLiteral("Inactivity Period :"), QStringLiteral("seconds"));
  end();
  end();
  beginRow();
  beginFrame(QStringLiteral("Frame1"), -1, QStringLiteral("Valid Receive Counters"));
  makeDisplayOnly(addTextBox(kTextBox, 53, ControlBinding::parameter(80, 134, 1), QStringLiteral("KIV Protocol :")));
  makeDisplayOnly(addTextBox(kTextBox, 54, ControlBinding::parameter(80, 135, 1), QStringLiteral("TCP Modbus :")));
  end();
  beginFrame(QStringLiteral("Frame2"), -1, QStringLiteral("Inactivity Counters"));
  makeDisplayOnly(addTextBox(kTextBox, 55, ControlBinding::parameter(80, 136, 1), QStringLiteral("KIV Protocol :")));
  makeDisplayOnly(addTextBox(kTextBox, 56, ControlBinding::parameter(80, 137, 1), QStringLiteral("TCP Modbus :")));
  end();
  end();
  endPage();
}

// --- the module's port ------------------------------------------------------------------

void frmCommPort::bindEcmControls(bool bound) {
  // Unbinding leaves the bindings stored in ecmTags_, from which a later call with true restores
  // them.
  for (auto& [control, tag] : ecmTags_) bindControl(*control, bound ? tag : ControlBinding::none());
}

void frmCommPort::SetEnhancedCommLogical(int iPort) {
  // Remembered so that the form returns to the first tab only when it leaves a module port; a move
  // between two ordinary ports keeps the tab the user had open.
  const bool wasEcm = mEcmPort;
  mEcmPort = false;
  // -1 stands for not read, a value that no combination of the two check boxes can give.
  mAutoResetProtocols = -1;
  if (t_ != 10) {
    mEcmLogical = 0;
    return;
  }
  // A negative argument means the port selected in the list, which is how pointChanged calls it.
  const int p = iPort >= 0 ? iPort : ComboBox(0).ListIndex();
  int module = 0;
  qint16 logical = 0;
  // The numbering is crossed: list index 2 belongs to slot entry 1 and module point 2, index 3 to
  // slot entry 0 and module point 1. Other ports keep module at 0 and so get the ordinary pages.
  if (p == 2) {
    module = mSlotModuleType[1];
    logical = 2;
  } else if (p == 3) {
    module = mSlotModuleType[0];
    logical = 1;
  }
  ui::TabStrip& tabs = SSTab();
  if (module != kEnhancedComm) {
    tabs.setTabVisible(0, true);
    tabs.setTabVisible(kEcmGeneral, false);
    tabs.setTabVisible(kEcmAdvanced, false);
    if (wasEcm) tabs.setTab(0);
    mEcmLogical = logical;
    return;
  }
  mEcmPort = true;
  mEcmLogical = logical;
  // The module's page is shown and selected before the ordinary pages are hidden, so the current
  // tab is never one of those being hidden.
  tabs.setTabVisible(kEcmGeneral, true);
  tabs.setTab(kEcmGeneral);
  for (int tab = 0; tab <= 4; ++tab) tabs.setTabVisible(tab, false);
  // The module's controls at the module's point: their definitions once the
  // form has read, else their bindings, from which the read builds them.
  const auto atModule = [this, logical](ui::Control& c) {
    // Only bindings with a fixed point of type 80 are moved; controls bound to the port itself
    // keep following the selected port.
    const ControlBinding* bound = binding(c);
    if (bound && bound->FixedPoint && bound->Tag.PointType == kEcm) bindControl(c, bound->at(logical));
  };
  if (!formDef.Controls.empty()) {
    for (ControlDef& d : formDef.Controls) {
      if (d.PointType != kEcm) continue;
      // The definition and the control's binding are moved together, so that both name the same
      // module point.
      d.PointNumber = logical;
      atModule(Controls(d.ControlPosition));
    }
  } else {
    for (ui::Control* c : controls()) atModule(*c);
  }
  QString versionText;
  // The module's version row is found at its point plus 5: module point 1 reads point 6, module
  // point 2 reads point 7.
  if (settingsforms::readRow(parentView(), kModules, static_cast<qint16>(logical + 5), 3, versionText) != 0) return;
  // The module's version follows a head of five characters.
  bool isNumber = false;
  const double mv = versionText.mid(5).trimmed().toDouble(&isNumber);
  if (!isNumber) {
    ui::msgBox(Name() + QStringLiteral(":SetEnhancedCommLogical Error 13\r\nType mismatch"), ui::Buttons::OK,
               ui::Icon::Warning);
    return;
  }
  const QString v = v_;
  // Compared in whole hundredths: 1.04 gives 104 and stops here, while 1.05 gives 105 and goes on
  // if the protocol version is high enough.
  if (!rt::versionAtLeast(v, kAdvanced237) || hundredths(mv) <= hundredths(kAdvancedModule)) return;
  tabs.setTabVisible(kEcmAdvanced, true);
  // Module 1.05 gets the advanced page without the re-initialization frame; 1.06 gets the frame
  // too, provided the protocol version is at least 1.84A.
  if (hundredths(mv) < hundredths(kReinitModule) || !rt::versionAtLeast(v, kReinit237)) {
    Frame(26).setVisible(false);
    return;
  }
  Frame(26).setVisible(true);
  QString bits;
  if (settingsforms::readRow(parentView(), kEcm, logical, 132, bits) != 0) {
    mAutoResetProtocols = -1;
    return;
  }
  mAutoResetProtocols = static_cast<qint16>(settingsforms::numberIn(bits));
  const bool busyBefore = busy();
  setBusy(true);  // ticking the boxes to what the module holds is no edit
  // The number is a pair of bits: 1 for the KIV protocol, 2 for Modbus, 3 for both. A value of 2
  // clears the first box and ticks the second.
  CheckBox(0).setValue(mAutoResetProtocols == 3 || mAutoResetProtocols == 1 ? 1 : 0);
  CheckBox(1).setValue(mAutoResetProtocols == 3 || mAutoResetProtocols == 2 ? 1 : 0);
  // The earlier state is put back instead of false, because the caller may itself be in the middle
  // of filling the form.
  setBusy(busyBefore);
}

void frmCommPort::pointChanged() {
  // The old port's edits were saved at its module's point; the new port's
  // module values are read at its own.
  SetEnhancedCommLogical(-1);
  if (!mEcmPort) return;
  // The list restricts the read to the module's controls, given by their index in
  // formDef.Controls. It is emptied again afterwards so that these indexes do not carry over to a
  // later read.
  formDef.RefreshList.clear();
  for (size_t i = 0; i < formDef.Controls.size(); ++i)
    if (formDef.Controls[i].PointType == kEcm) formDef.RefreshList.push_back(static_cast<qint16>(i));
  if (!formDef.RefreshList.empty()) FormFuncs::GetFormData(*this, formDef);
  formDef.RefreshList.clear();
}

// --- the buttons --------------------------------------------------------------------------

bool frmCommPort::timingValuesInRange() const {
  // The limits are inclusive: a timer of 5 passes and 4 does not. An empty box fails the
  // conversion and so counts as out of range.
  bool ok1 = false, ok2 = false, ok3 = false;
  const double init = TextBox(50).Text().trimmed().toDouble(&ok1);
  const double frequency = TextBox(51).Text().trimmed().toDouble(&ok2);
  const double period = TextBox(52).Text().trimmed().toDouble(&ok3);
  // A text that is no number is out of range too.
  return ok1 && ok2 && ok3 && init >= 5 && init <= 50400 && frequency >= 5 && frequency <= 86400 && period >= 10 &&
         period <= 65535;
}

bool frmCommPort::acceptButton(int index) {
  // The values are checked only while the advanced page is the open tab of a module port; in other
  // cases the button is accepted at once.
  if (!mEcmPort || SSTab().Tab() != kEcmAdvanced || timingValuesInRange()) return true;
  const bool clipboard = index == kButtonCopy || index == kButtonPaste;
  ui::msgBox(clipboard ? QStringLiteral("Error : Cannot copy timing values until they are in range.")
                       : QStringLiteral("Error : Cannot apply timing values until they are in range."));
  return false;
}

void frmCommPort::SaveAutoResetProtocols() {
  // The inverse of the ticking in SetEnhancedCommLogical: both boxes ticked give 1 + 2 = 3, only
  // the second gives 2.
  const qint16 b = static_cast<qint16>((CheckBox(0).Value() == 1 ? 1 : 0) + (CheckBox(1).Value() == 1 ? 2 : 0));
  // An unchanged choice causes no write to the module.
  if (b == mAutoResetProtocols) return;
  settingsforms::writeRow(parentView(), kEcm, mEcmLogical, 132, b);
  mAutoResetProtocols = b;
}

void frmCommPort::ownButtonClicked(int index) {
  // The module's resets act on the device: a read-only user may not.
  if (mReadOnly || !mEcmPort) return;
  switch (index) {
    case 101:
    case 102: ResetTcpIpConnections(index); break;
    case 103: ResetGarpInitTimer(); break;
    case 104: ReinitializeEcm(); break;
    default: break;
  }
}

bool frmCommPort::ResetTcpIpConnections(int index) {
  const QString question = index == 101 ? QStringLiteral("All KIV protocol TCP/IP connections will be closed.")
                                        : QStringLiteral("All Modbus TCP/IP connections will be closed.");
  if (ui::msgBox(question, ui::Buttons::OKCancel, ui::Icon::Warning) != ui::Answer::OK) return false;
  // Each protocol has a trigger parameter of its own, 7 for button 101 and 12 for button 102.
  return triggerEcm(index == 101 ? 7 : 12, QStringLiteral("Reset TCP/IP connections completed."),
                    QStringLiteral("Reset TCP/IP connections FAILED."));
}

bool frmCommPort::ResetGarpInitTimer() {
  return triggerEcm(124, QStringLiteral("Reset of GARP Init Timer Successful."),
                    QStringLiteral("Reset of GARP Init Timer Failed."));
}

bool frmCommPort::ReinitializeEcm() {
  // A reset cuts every connection through the card: Enter answers No.
  if (ui::askBeforeDestroying(QStringLiteral("Resetting the ECM will temporarily interrupt all communications through the card. "
                                "If you are connected via Ethernet, you will be disconnected. Proceed?"),
                 ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes)
    return false;
  return triggerEcm(131, QStringLiteral("Module Reinitialization Successful."), QStringLiteral("Module Reinit Failed."));
}

bool frmCommPort::triggerEcm(int parameter, const QString& done, const QString& failed) {
  // A reset is started by writing 1 to its parameter at the current module's point; a result of 0
  // means the write succeeded.
  if (settingsforms::writeRow(parentView(), kEcm, mEcmLogical, static_cast<qint16>(parameter), 1) == 0) {
    // Gives the module a second before success is reported.
    FormFuncs::Delay(1000);
    ui::msgBox(done, ui::Buttons::OK, ui::Icon::Information);
    return true;
  }
  // Over TCP a failed write is not reported, since the reset may have cut the very connection that
  // would carry the answer. The result is false all the same.
  if (!settingsforms::linkIsTcp()) ui::msgBox(failed, ui::Buttons::OK, ui::Icon::Warning);
  return false;
}
