// The AC I/O module form: its binding table, the pages of the channel mode,
// the output type behind the three flags, the relay status and its reset,
// and the module scan period's range on a device with expansion backplanes.
#include "forms/modules/frm_acio_module_960.h"

#include "dictionary/config_source.h"
#include "dictionary/form_funcs_values.h"
#include "formkit/control_arrays.h"
#include "forms/points/frm_discrete_input.h"
#include "runtime/convert.h"
#include "forms/window_ids.h"
#include "ui/interaction.h"
#include "formkit/write_failure.h"

namespace {

using controlarray::kCommandButton;
using controlarray::kLabel;

constexpr qint16 kRelayStatusParameter = 40;

// The frames of the pages.
enum Frames : int {
  kStatusFrame = 0,
  kPhysicalStatusFrame,
  kScanningFrame,
  kDinTypeFrame,
  kInputFrame,
  kDiAlarmingFrame,
  kDiRbxFrame,
  kAutoOutputFrame,
  kManualOutputFrame,
  kPhysicalOutputFrame,
  kMomentaryFrame,
  kScanningModeFrame,
  kDoutTypeFrame,
  kFailureFrame,  // frmACIOModule_960::kFailureActionFrame
  kOutputFrame,
  kResetFrame,
  kFailsafeFrame,
  kDoAlarmingFrame,
  kDoRbxFrame,
};
static_assert(kFailureFrame == frmACIOModule_960::kFailureActionFrame);

struct TypeOption {
  acio::OutputType type;
  int option;
};
constexpr TypeOption kTypeOptions[] = {
    {acio::OutputType::Latched, frmACIOModule_960::kLatched},
    {acio::OutputType::Tdo, frmACIOModule_960::kTdo},
    {acio::OutputType::Toggle, frmACIOModule_960::kToggle},
    {acio::OutputType::TdoToggle, frmACIOModule_960::kTdoToggle},
    {acio::OutputType::Momentary, frmACIOModule_960::kMomentary},
};

const TypeOption* typeOfOption(int option) {
  for (const TypeOption& t : kTypeOptions)
    if (t.option == option) return &t;
  return nullptr;
}

// A flag box's value as a whole number; a text that is no number is an error.
int wholeFlag(const QString& text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  if (!ok) throw rt::Error(rt::kTypeMismatch);
  return rt::cInt(value);
}

}  // namespace

int frmACIOModule_960::optionOf(acio::OutputType type) {
  for (const TypeOption& t : kTypeOptions)
    if (t.type == type) return t.option;
  return kLatched;
}

frmACIOModule_960::frmACIOModule_960()
    : ModulePointForm(win::frmACIOModule_960.toString(), QStringLiteral("ACIO Module"), kAcioPointType,
                      {.tagBoxIndex = 0, .scanPeriodBox = kScanPeriodBox}, {kScanPeriodBox}) {
  buildTopRow();
  buildInputPages();
  buildOutputPages();
  finish();
}

void frmACIOModule_960::buildTopRow() {
  pointSelector(QStringLiteral("C&hannel Number :"), QStringLiteral("Ta&g :"));
  beginRow();
  box(kModeTextBox, Bind(), "Channel Mode :", kDisplay);
  box(kModeBox, 2, {}, kHidden);
  box(kPowerTextBox, Bind(), "Power In :", kDisplay);
  box(kPowerBox, 1, {}, kHidden);
  end();
}

void frmACIOModule_960::buildInputPages() {
  beginPage(QStringLiteral("DI General"));
  box(11, Bind::pointNumber(), "Point Number :", kDisplay);
  box(kScanPeriodBox, 7, "Module Scan &Period :");
  unitText("lblScanSeconds", -1, "Seconds");
  beginRow();
  options(kStatusFrame, "S&tatus", {{0, "On", {5, 1, 1}}, {1, "Off", {5, 1, 0}}});
  options(kPhysicalStatusFrame, "Physical Status", {{2, "On", {6, 1, 1}}, {3, "Off", {6, 1, 0}}});
  end();
  // The physical status only shows what the device reports.
  for (int i : {2, 3}) {
    OptionButton(i).setEnabled(false);
    OptionButton(i).setTabStop(false);
  }
  beginRow();
  options(kScanningFrame, "&Scanning", {{4, "Enabled", {3, 1, 1}}, {5, "Disabled", {3, 1, 0}}});
  options(kDinTypeFrame, "DI&N Type", {{6, "Standard", {10, 255, 0}}, {7, "Latched", {10, 255, 1}}});
  end();
  activeAlarmsRow(2, 3, 15);
  endPage();

  beginPage(QStringLiteral("DI Advanced"));
  options(kInputFrame, "Inpu&t", {{8, "Normal", {9, 1, 0}}, {9, "Inverted", {9, 1, 1}}});
  box(4, 4, "Filt&er :");
  unitText("lblFilterSeconds", -1, "Seconds");
  box(5, 11, "Accumulated &Value :");
  box(6, 12, "Accumulated &On Time :");
  unitText("lblOnSeconds", -1, "Seconds");
  box(7, 13, "Accumulated O&ff Time :");
  unitText("lblOffSeconds", -1, "Seconds");
  box(10, 8, "Actual Scan :", kDisplay);
  unitText("lblActualSeconds", -1, "Seconds");
  endPage();

  beginPage(QStringLiteral("DI Alarms"));
  options(kDiAlarmingFrame, "Ala&rming", {{10, "Enabled", {14, 1, 1}}, {11, "Disabled", {14, 1, 0}}});
  checks(kDiRbxFrame, "RB&X Alarming", {{0, "On Alarm Set", 17}, {1, "On Alarm Clear", 16}});
  endPage();
}

void frmACIOModule_960::buildOutputPages() {
  beginPage(QStringLiteral("DO General"));
  box(12, Bind::pointNumber(), "Point Number :", kDisplay);
  box(kTimeOnBox, 30, "T&ime On :");
  unitText("lblTimeOnSeconds", -1, "Seconds");
  beginRow();
  options(kAutoOutputFrame, "Au&to Output", {{12, "On", {19, 255, 1}}, {13, "Off", {19, 255, 0}}});
  options(kManualOutputFrame, "&Manual Output", {{14, "On", {20, 255, 1}}, {15, "Off", {20, 255, 0}}});
  end();
  beginRow();
  options(kPhysicalOutputFrame, "Ph&ysical Output", {{16, "On", {22, 255, 1}}, {17, "Off", {22, 255, 0}}});
  options(kMomentaryFrame, "Mome&ntary",
          {{kMomentaryOn, "On", {26, 255, 1}}, {kMomentaryOff, "Off", {26, 255, 0}}});
  end();
  // The momentary state only shows what the device reports.
  for (int i : {kMomentaryOn, kMomentaryOff}) {
    OptionButton(i).setEnabled(false);
    OptionButton(i).setTabStop(false);
  }
  beginRow();
  optionColumn(kScanningModeFrame, "&Scanning Mode",
               {{20, "Disabled", {18, 255, 0}}, {21, "Auto", {18, 255, 1}}, {22, "Manual", {18, 255, 2}}});
  optionColumn(kDoutTypeFrame, "D&OUT Type",
               {{kLatched, "Latched", {}},
                {kTdo, "TDO", {}},
                {kToggle, "Toggle", {}},
                {kTdoToggle, "TDO Toggle", {}},
                {kMomentary, "Momentary", {}}});
  end();
  // The three flags behind the output type, bound and never shown.
  box(kMomBox, 25, {}, kHidden);
  box(kTogBox, 27, {}, kHidden);
  box(kTdoBox, 28, {}, kHidden);
  activeAlarmsRow(18, 19, 42);
  endPage();

  beginPage(QStringLiteral("DO Advanced"));
  beginRow();
  options(kOutputFrame, "Outpu&t", {{28, "Normal", {29, 1, 0}}, {29, "Inverted", {29, 1, 1}}});
  options(kFailsafeFrame, "&Failsafe State", {{32, "On", {21, 255, 1}}, {33, "Off", {21, 255, 0}}});
  end();
  options(kResetFrame, "Action After &Reset or Power Fail",
          {{30, "Retain Last State", {24, 255, 0}}, {31, "Use Failsafe State", {24, 255, 1}}});
  box(20, 23, "Accumulated &Value :");
  box(21, 39, "Holding &Current :");
  unitText("lblHoldingMilliAmps", -1, "mA");
  box(22, 38, "Module &Inrush Time :");
  unitText("lblInrushSeconds", -1, "Seconds");
  box(23, 45, "Module AC &Frequency :");
  unitText("lblFrequencyHertz", -1, "Hz");
  box(kRelayBox, kRelayStatusParameter, {}, kHidden);
  beginRow();
  box(kRelayTextBox, Bind(), "Relay Status :", kDisplay).setWidth(1900);
  addCommandButton(kCommandButton, kFaultReset, QStringLiteral("Fault Re&set"));
  end();
  endPage();

  beginPage(QStringLiteral("TDO Parameters"));
  box(24, 31, "C&ycle Time :");
  unitText("lblCycleSeconds", -1, "Seconds");
  box(25, 33, "L&ow Reading Time :");
  unitText("lblLowSeconds", -1, "Seconds");
  box(26, 34, "H&igh Reading Time :");
  unitText("lblHighSeconds", -1, "Seconds");
  box(32, 35, "&Low Reading EU :");
  box(33, 36, "&High Reading EU :");
  box(34, 37, "EU &Value :");
  box(35, 32, "U&nits :");
  endPage();

  beginPage(QStringLiteral("DO Alarms"));
  options(kDoAlarmingFrame, "Ala&rming", {{34, "Enabled", {41, 255, 1}}, {35, "Disabled", {41, 255, 0}}});
  checks(kDoRbxFrame, "RB&X Alarming", {{2, "On Alarm Set", 44}, {3, "On Alarm Clear", 43}});
  ui::Frame& failure = optionColumn(kFailureFrame, "&Failure Action",
                                    {{36, "No Action", {46, 255, 2}},
                                     {37, "Log Alarm Only", {46, 255, 1}},
                                     {38, "Shut Down Channel, Log Alarm", {46, 255, 0}}});
  beginIn(&failure);
  addLabel(kLabel, 40, QStringLiteral("WARNING: Changing this parameter may disable relay protection."));
  end();
  endPage();
}

void frmACIOModule_960::beforeLoad() {
  mPrev = {};
  Frame(kFailureFrame).setVisible(acio::showsFailureAction(kivType(), protocolVersion()));
}

void frmACIOModule_960::updateDerivedControls() {
  TextBox(kModeTextBox).setText(acio::channelModeText(TextBox(kModeBox).Text()));
  showRelayStatus();
  showModePages();
  TextBox(kPowerTextBox).setText(acio::powerInText(TextBox(kPowerBox).Text()));
  showOutputType();
}

void frmACIOModule_960::showRelayStatus() {
  const acio::RelayStatus s = acio::relayStatus(TextBox(kRelayBox).Text());
  ui::TextBox& b = TextBox(kRelayTextBox);
  b.setText(s.text);
  b.setBackColor(s.fault ? ui::kColorRed : ui::kColorButtonFace);
  b.setForeColor(s.fault ? ui::kColorWhite : ui::kColorWindowText);
  enableButton(kFaultReset, s.fault);
}

void frmACIOModule_960::showModePages() {
  const bool output = acio::showsOutputPages(TextBox(kModeBox).Text());
  const int page = acio::pageFor(output, SSTab().Tab());
  // The page to show first, so that a page made invisible is never the one shown.
  SSTab().setTabVisible(page, true);
  SSTab().setTab(page);
  for (int p = 0; p < acio::kPageCount; ++p) SSTab().setTabVisible(p, (p >= acio::kDoGeneral) == output);
}

acio::Flags frmACIOModule_960::boxFlags() const {
  return {static_cast<int>(FormFuncs::StringToDouble(TextBox(kMomBox).Text())),
          static_cast<int>(FormFuncs::StringToDouble(TextBox(kTogBox).Text())),
          static_cast<int>(FormFuncs::StringToDouble(TextBox(kTdoBox).Text()))};
}

void frmACIOModule_960::showOutputType() {
  const acio::OutputType type = acio::outputTypeOf(acio::codeOf(boxFlags()));
  // Flags no type stands for show as Latched and count as none set: the
  // boxes keep what was read until the person chooses a type.
  mPrev = acio::flagsOf(type);
  const int option = optionOf(type);
  refreshing_ = true;
  if (OptionButton(option).Value()) showTimeOn(type);
  else OptionButton(option).setValue(true);
  refreshing_ = false;
}

void frmACIOModule_960::showTimeOn(acio::OutputType type) {
  lockKeepingTabStop(TextBox(kTimeOnBox), !acio::timeOnEditable(type));
  OptionButton(kMomentaryOn).setEnabled(false);
  OptionButton(kMomentaryOff).setEnabled(false);
}

void frmACIOModule_960::optionClicked(int index) {
  const TypeOption* t = typeOfOption(index);
  if (!t || !OptionButton(index).Value()) return;
  showTimeOn(t->type);
  if (refreshing_) return;
  const acio::Flags f = acio::flagsOf(t->type);
  TextBox(kMomBox).setText(QString::number(f.mom));
  TextBox(kTogBox).setText(QString::number(f.tog));
  TextBox(kTdoBox).setText(QString::number(f.tdo));
}

void frmACIOModule_960::PreSaveFormData() {
  std::vector<int> stale;
  try {
    const acio::Flags now{wholeFlag(TextBox(kMomBox).Text()), wholeFlag(TextBox(kTogBox).Text()),
                          wholeFlag(TextBox(kTdoBox).Text())};
    stale = acio::staleFlagParameters(mPrev, now);
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":PreSaveData Error "), e, ui::Icon::Warning);
    return;
  }
  // A read-only form writes nothing: the save that follows refuses and says so.
  if (stale.empty() || mReadOnly) return;
  ParameterList rows;
  for (int parameter : stale)
    rows.push_back({{kAcioPointType, formDef.PointNumber, static_cast<qint16>(parameter)},
                    ParameterValue(ValueType::ofCode(kDataTypeUINT8, 1), qint64{0})});
  ConfigSource* config = parentView() ? parentView()->Config() : nullptr;
  if (config && FormFuncs::tellWriteFailure(config->WriteValues(rows)) == 0) return;
  // The new type must not be written over the old one's flag: nothing is saved, the edits stay.
  ui::msgBox(QStringLiteral("Save DOUT Type - FAILED. The changes were not saved."), ui::Buttons::OK,
             ui::Icon::Warning);
  throw SaveRefused{};
}

void frmACIOModule_960::ownButtonClicked(int index) {
  if (index == kFaultReset) faultReset();
}

void frmACIOModule_960::faultReset() {
  ConfigSource* config = parentView() ? parentView()->Config() : nullptr;
  const qint16 point = selectedPoint();
  const ParameterList reset{
      {{kAcioPointType, point, kRelayStatusParameter}, ParameterValue(ValueType::ofCode(kDataTypeUINT8, 1), qint64{0})}};
  // Only the relay's reset is written: the person's other edits wait for Apply.
  if (mReadOnly || !config || FormFuncs::tellWriteFailure(config->WriteValues(reset)) != 0) {
    ui::msgBox(QStringLiteral("Fault Reset - FAILED."), ui::Buttons::OK, ui::Icon::Warning);
    return;
  }
  ParameterList status = parameterList({{kAcioPointType, point, kRelayStatusParameter}});
  if (FormFuncs::tellReadFailure(config->ReadValues(status)) == 0) TextBox(kRelayBox).setText(config->ValueText(status.front()).trimmed());
  showRelayStatus();
}

bool frmACIOModule_960::validateTextBox(ui::TextBox& box) {
  // The form's own device or file decides, not whichever view is active.
  if (box.Index() == kScanPeriodBox && frmDiscreteInput_960::hasScanPeriodRange(parentView()))
    return frmDiscreteInput_960::scanPeriodRefused(box);
  return PointForm::validateTextBox(box);
}

bool frmACIOModule_960::refusedAtWrite(ui::TextBox& box) {
  // A value pasted or typed without leaving the box is held to the range as well.
  return frmDiscreteInput_960::hasScanPeriodRange(parentView()) && frmDiscreteInput_960::scanPeriodRefused(box);
}
