// The 960 family's discrete output screens: the binding table of both, the
// Output gate, the DOUT type and the write before the save that clears the
// old mode.
#include "forms/points/frm_discrete_output_960.h"
#include "formkit/control_arrays.h"

#include "dictionary/config_source.h"
#include "dictionary/device_families.h"
#include "dictionary/form_funcs_values.h"
#include "runtime/convert.h"
#include "forms/window_ids.h"
#include "ui/interaction.h"
#include "formkit/write_failure.h"

#include <QLabel>

namespace {

// The physical outputs keep the output's sense (Normal or Inverted) from
// these firmware versions on: the Kiv960 in parameter 26, the others in 25.
constexpr devfamily::FlagshipFeature kOutputSense{"3.01", "1.13", devfamily::kFromFirst};
constexpr int kOutputOnKiv960 = 26;
constexpr int kOutputOnOthers = 25;
// The virtual outputs keep it in parameter 26 on every device type.
constexpr int kVirtualOutput = 26;

constexpr qint16 kPhysicalOutputs = 102;
constexpr qint16 kVirtualOutputs = 82;
// The mode parameters behind the DOUT type.
constexpr qint16 kMomParameter = 10;
constexpr qint16 kTogParameter = 12;
constexpr qint16 kTdoParameter = 13;

// The frames of the pages.
constexpr int kAutoOutputFrame = 0;
constexpr int kManualOutputFrame = 1;
constexpr int kPhysicalOutputFrame = 2;
constexpr int kMomentaryFrame = 3;
constexpr int kScanningModeFrame = 4;
constexpr int kDoutTypeFrame = 5;
constexpr int kFailsafeFrame = 6;
constexpr int kResetFrame = 7;
constexpr int kAlarmingFrame = 8;
constexpr int kRbxFrame = 9;

// What each DOUT type option stands for: its mode values and whether Time On may be edited.
struct DoutType {
  int option;
  int mom, tog, tdo;
  bool timeOnEditable;
};
constexpr DoutType kDoutTypes[] = {
    {frmDiscreteOutput_960::kLatched, 0, 0, 0, false},   {frmDiscreteOutput_960::kTdo, 0, 0, 1, false},
    {frmDiscreteOutput_960::kToggle, 0, 1, 0, true},     {frmDiscreteOutput_960::kTdoToggle, 0, 1, 1, false},
    {frmDiscreteOutput_960::kMomentary, 1, 0, 0, true},
};

const DoutType* doutTypeOf(int option) {
  for (const DoutType& t : kDoutTypes)
    if (t.option == option) return &t;
  return nullptr;
}

int codeOf(int mom, int tog, int tdo) { return tdo + 2 * tog + 4 * mom; }

// A mode text as a whole number; a text that is no number is an error.
int wholeModeValue(const QString& text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  if (!ok) throw rt::Error(rt::kTypeMismatch);
  return rt::cInt(value);
}

}  // namespace

int frmDiscreteOutput_960::outputParameter(Variant variant, qint16 kivType, const QString& version) {
  if (variant == Variant::Virtual) return kVirtualOutput;
  if (!devfamily::hasFeature(kOutputSense, kivType, version)) return 0;
  return devfamily::isKiv960(kivType) ? kOutputOnKiv960 : kOutputOnOthers;
}

int frmDiscreteOutput_960::doutOptionOf(int code) {
  for (const DoutType& t : kDoutTypes)
    if (codeOf(t.mom, t.tog, t.tdo) == code) return t.option;
  return -1;
}

frmDiscreteOutput_960::frmDiscreteOutput_960(Variant variant)
    : PointForm(variant == Variant::Physical ? win::frmDiscreteOutput_960.toString()
                                             : win::frmDiscreteOutputVirtual.toString(),
                variant == Variant::Physical ? QStringLiteral("Discrete Output")
                                             : QStringLiteral("Virtual Discrete Output"),
                variant == Variant::Physical ? kPhysicalOutputs : kVirtualOutputs, {.tagBoxIndex = 0}),
      variant_(variant) {
  pointSelector(QStringLiteral("&Discrete Outputs :"), QStringLiteral("Ta&g :"));
  buildGeneralPage();
  buildAdvancedPage();
  buildTdoAndAlarmsPages();
  finish();
}

void frmDiscreteOutput_960::buildGeneralPage() {
  const bool physical = variant_ == Variant::Physical;
  beginPage(QStringLiteral("General"));
  if (physical) {
    pointNumberRow(QStringLiteral("Point Number :"), 1);
    // The location shows in a bordered box, as a value does.
    Label(2).label()->setFrameShape(QFrame::StyledPanel);
  } else {
    // The virtual outputs have no physical place: the box beside the caption stays empty.
    beginRow();
    addLabel(controlarray::kLabel, 1, QStringLiteral("Point Number :"));
    addLabel(controlarray::kLabel, 2, QString());
    end();
  }
  box(kTimeOnBox, 14, "T&ime On :");
  unitText("lblTimeOnSeconds", -1, "Seconds");
  // Two frames a row, the choices of the modes side by side in columns, so
  // that the page is no wider than the others need.
  beginRow();
  options(kAutoOutputFrame, "Au&to Output", {{0, "On", {8, 255, 1}}, {1, "Off", {8, 255, 0}}});
  options(kManualOutputFrame, "&Manual Output", {{17, "On", {21, 255, 1}}, {16, "Off", {21, 255, 0}}});
  end();
  beginRow();
  if (physical) {
    // Shown only: narrow buttons, with the captions in labels beside them.
    beginFrame(controlarray::kFrame, kPhysicalOutputFrame, QStringLiteral("Physical Output"));
    beginRow();
    addOptionButton(controlarray::kOptionButton, 20, bindingOf(Bits{24, 255, 1}));
    addLabel(controlarray::kLabel, 18, QStringLiteral("On"));
    addOptionButton(controlarray::kOptionButton, 21, bindingOf(Bits{24, 255, 0}));
    addLabel(controlarray::kLabel, 19, QStringLiteral("Off"));
    end();
    end();
    beginFrame(controlarray::kFrame, kMomentaryFrame, QStringLiteral("Mome&ntary"));
    beginRow();
    addOptionButton(controlarray::kOptionButton, 2, bindingOf(Bits{11, 255, 1}));
    addLabel(controlarray::kLabel, 20, QStringLiteral("On"));
    addOptionButton(controlarray::kOptionButton, 3, bindingOf(Bits{11, 255, 0}));
    addLabel(controlarray::kLabel, 21, QStringLiteral("Off"));
    end();
    end();
  } else {
    options(kPhysicalOutputFrame, "Ph&ysical Output", {{20, "On", {24, 255, 1}}, {21, "Off", {24, 255, 0}}});
    options(kMomentaryFrame, "Mome&ntary", {{2, "On", {11, 255, 1}}, {3, "Off", {11, 255, 0}}});
  }
  end();
  // The indicators only show what the device reports.
  for (int i : {20, 21, 2, 3}) {
    OptionButton(i).setEnabled(false);
    OptionButton(i).setTabStop(false);
  }
  beginRow();
  optionColumn(kScanningModeFrame, "&Scanning Mode",
               {{12, "Auto", {2, 255, 1}}, {9, "Disabled", {2, 255, 0}}, {8, "Manual", {2, 255, 2}}});
  optionColumn(kDoutTypeFrame, "D&OUT Type",
               {{kLatched, "Latched", {}},
                {kTdo, "TDO", {}},
                {kMomentary, "Momentary", {}},
                {kTdoToggle, "TDO Toggle", {}},
                {kToggle, "Toggle", {}}});
  end();
  // The mode parameters behind the DOUT type, hidden with their captions.
  static constexpr std::pair<int, const char*> kModeCaptions[] = {{0, "MOM"}, {1, "TOG"}, {2, "TDO"}};
  for (const auto& [label, caption] : kModeCaptions) {
    const int boxIndex = kMomBox + label;
    const int parameter = boxIndex == kMomBox ? kMomParameter : boxIndex == kTogBox ? kTogParameter : kTdoParameter;
    beginRow();
    addLabel(QStringLiteral("Label1"), label, QString::fromLatin1(caption)).setVisible(false);
    box(boxIndex, parameter, {}, kHidden);
    end();
  }
  activeAlarmsRow(2, 14, 6);
  endPage();
}

void frmDiscreteOutput_960::buildAdvancedPage() {
  const bool physical = variant_ == Variant::Physical;
  beginPage(QStringLiteral("Advanced"));
  options(kOutputFrame, "Outpu&t",
          {{kOutputNormal, "Normal", {kOutputOnOthers, 1, 0}}, {kOutputInverted, "Inverted", {kOutputOnOthers, 1, 1}}});
  if (!physical) {
    bindControl(OptionButton(kOutputNormal), Bits{kVirtualOutput, 1, 0});
    bindControl(OptionButton(kOutputInverted), Bits{kVirtualOutput, 1, 1});
  }
  options(kFailsafeFrame, "&Failsafe State", {{19, "On", {22, 255, 1}}, {18, "Off", {22, 255, 0}}});
  options(kResetFrame, "Action After &Reset or Power Fail",
          {{11, "Retain Last State", {7, 255, 0}}, {10, "Use Failsafe State", {7, 255, 1}}});
  box(3, 9, "Accu&mulated Value : ");
  endPage();
}

void frmDiscreteOutput_960::buildTdoAndAlarmsPages() {
  beginPage(QStringLiteral("TDO Parameters"));
  box(4, 15, "C&ycle Time :");
  unitText("lblCycleSeconds", -1, "Seconds");
  box(5, 16, "L&ow Reading Time :");
  unitText("lblLowSeconds", -1, "Seconds");
  box(6, 17, "H&igh Reading Time :");
  unitText("lblHighSeconds", -1, "Seconds");
  box(7, 18, "&Low Reading EU :");
  box(8, 19, "&High Reading EU :");
  box(9, 20, "EU &Value :");
  box(10, 1, "U&nits :");
  endPage();

  beginPage(QStringLiteral("Alarms"));
  options(kAlarmingFrame, "Ala&rming", {{13, "Enabled", {3, 255, 1}}, {14, "Disabled", {3, 255, 0}}});
  checks(kRbxFrame, "RB&X", {{0, "On Alarm Set", 5}, {1, "On Alarm Clear", 4}});
  endPage();
}

void frmDiscreteOutput_960::beforeLoad() {
  mWasMomentary = mWasToggle = mWasTdo = 0;
  if (variant_ == Variant::Virtual) return;
  // The gate binds the Output frame before the engine builds the form's
  // definition, so the engine reads and writes the parameter it names.
  const int parameter = outputParameter(variant_, kivType(), protocolVersion());
  Frame(kOutputFrame).setVisible(parameter != 0);
  if (parameter == 0) return;
  bindControl(OptionButton(kOutputNormal), Bits{parameter, 1, 0});
  bindControl(OptionButton(kOutputInverted), Bits{parameter, 1, 1});
}

void frmDiscreteOutput_960::updateDerivedControls() { refreshDoutType(); }

void frmDiscreteOutput_960::refreshDoutType() {
  mWasMomentary = mWasToggle = mWasTdo = 0;
  const int tog = static_cast<int>(FormFuncs::StringToDouble(TextBox(kTogBox).Text()));
  const int mom = static_cast<int>(FormFuncs::StringToDouble(TextBox(kMomBox).Text()));
  const int tdo = static_cast<int>(FormFuncs::StringToDouble(TextBox(kTdoBox).Text()));
  const int option = doutOptionOf(codeOf(mom, tog, tdo));
  refreshing_ = true;
  if (option < 0) {
    // Mode values no DOUT type stands for: no type is chosen, and the
    // values stay as read until the person chooses one.
    for (const DoutType& t : kDoutTypes) OptionButton(t.option).setValue(false);
    showDoutType(kLatched);
  } else {
    const DoutType& t = *doutTypeOf(option);
    mWasMomentary = t.mom;
    mWasToggle = t.tog;
    mWasTdo = t.tdo;
    if (OptionButton(option).Value()) showDoutType(option);
    else OptionButton(option).setValue(true);
  }
  refreshing_ = false;
}

void frmDiscreteOutput_960::showDoutType(int option) {
  const DoutType* t = doutTypeOf(option);
  if (!t) return;
  lockKeepingTabStop(TextBox(kTimeOnBox), !t->timeOnEditable);
  // The momentary indicators only show what the device reports: no choice enables them.
  if (option != kMomentary) {
    OptionButton(2).setEnabled(false);
    OptionButton(3).setEnabled(false);
  }
}

void frmDiscreteOutput_960::optionClicked(int index) {
  const DoutType* t = doutTypeOf(index);
  if (!t || !OptionButton(index).Value()) return;
  showDoutType(index);
  if (refreshing_) return;
  TextBox(kMomBox).setText(QString::number(t->mom));
  TextBox(kTogBox).setText(QString::number(t->tog));
  TextBox(kTdoBox).setText(QString::number(t->tdo));
}

void frmDiscreteOutput_960::PreSaveFormData() {
  ParameterList rows;
  const ParameterValue off(ValueType::ofCode(kDataTypeUINT8, 1), qint64{0});
  try {
    const int oldCode = codeOf(mWasMomentary, mWasToggle, mWasTdo);
    const int newCode = codeOf(wholeModeValue(TextBox(kMomBox).Text()), wholeModeValue(TextBox(kTogBox).Text()),
                               wholeModeValue(TextBox(kTdoBox).Text()));
    if (newCode == oldCode || newCode < 1 || newCode > 4) return;
    const qint16 t = pointType();
    const qint16 n = formDef.PointNumber;
    if (newCode <= 3 && mWasMomentary == 1) rows.push_back({{t, n, kMomParameter}, off});
    if (newCode == 4) {
      if (mWasTdo == 1) rows.push_back({{t, n, kTdoParameter}, off});
      if (mWasToggle == 1) rows.push_back({{t, n, kTogParameter}, off});
    }
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":PreSaveData Error "), e, ui::Icon::Warning);
    return;
  }
  // A read-only screen writes nothing: the save that follows refuses and says so.
  if (rows.empty() || mReadOnly) return;
  ConfigSource* config = parentView() ? parentView()->Config() : nullptr;
  if (config && FormFuncs::tellWriteFailure(config->WriteValues(rows)) == 0) return;
  // The new mode must not be written over the old one's parameters: nothing is saved, the edits stay.
  ui::msgBox(QStringLiteral("Save DOUT Type - FAILED. The changes were not saved."), ui::Buttons::OK,
             ui::Icon::Warning);
  throw SaveRefused{};
}
