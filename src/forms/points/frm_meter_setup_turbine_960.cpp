// The flagship linear meter setup form: binding table, the frames gated by
// device type and version, the station list whose units caption the form,
// the layout rules of meter type and signal, the K factor and pressure
// effect locks, the alarm units, the checks before a save and the tree move
// after a change of station.
#include "forms/points/frm_meter_setup_turbine_960.h"
#include "formkit/control_arrays.h"

#include "dictionary/config_source.h"
#include "dictionary/device_families.h"
#include "dictionary/form_funcs_values.h"
#include "formkit/form_services.h"
#include "formkit/form_utils.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/version_text.h"
#include "ui/interaction.h"
#include "forms/window_ids.h"
#include "views/views.h"

#include <QLabel>

namespace {

constexpr qint16 kValuesPointType = 116;
constexpr int kCaptionWidth = 2400;
constexpr int kKFactorWidth = 1000;
constexpr int kRowNumberWidth = 300;


bool atLeast(const QString& version, const char* threshold) {
  return rt::versionAtLeast(version, QString::fromLatin1(threshold));
}
bool laterTypes(qint16 kivType) { return devfamily::isPv4400(kivType) || devfamily::isKiv960L(kivType); }

ControlBinding tagText(qint16 pointType, int parameter) { return ControlBinding::parameter(pointType, parameter); }

// The twelve rows of the variable K factor table: the K factor box and the
// frequency box of row n (K factor parameter 23 + 2n, frequency 24 + 2n).
constexpr std::pair<int, int> kKFactorRows[12] = {{33, 38}, {34, 39}, {35, 40}, {36, 41}, {37, 42}, {20, 43},
                                                  {31, 26}, {30, 25}, {29, 24}, {28, 23}, {27, 22}, {32, 21}};

}  // namespace

bool frmMeterSetupTurbine_960::showsSpeedOfSound(qint16 t, const QString& v) { return atLeast(v, "1.20") || laterTypes(t); }
bool frmMeterSetupTurbine_960::showsVariableKFactors(qint16 t, const QString& v) {
  return atLeast(v, "1.30") || laterTypes(t);
}
bool frmMeterSetupTurbine_960::showsMeterType(qint16 t, const QString& v) { return atLeast(v, "1.50") || laterTypes(t); }
bool frmMeterSetupTurbine_960::showsMoreAlarming(qint16 t, const QString& v) {
  return atLeast(v, "1.52") || laterTypes(t);
}
bool frmMeterSetupTurbine_960::showsMaintenance(qint16 t) { return devfamily::isKiv960L(t); }
bool frmMeterSetupTurbine_960::showsMeterSignal(qint16 t, const QString& v) {
  return (devfamily::isKiv960(t) && atLeast(v, "3.62")) || (devfamily::isKiv960L(t) && atLeast(v, "1.50"));
}

frmMeterSetupTurbine_960::frmMeterSetupTurbine_960()
    : FlagshipMeterSetup(win::frmMeterSetupTurbine_960.toString(), QStringLiteral("Linear Meter Setup"), 115, 4, kValuesPointType) {
  buildGeneralPage();
  buildInputsPage();
  buildAdvancedPage();
  buildAlarmsPage();
  buildCalibrationFactorsPage();
  buildPressureEffectPage();
  finishRun({{101, 2, 10}, {102, 3, 11}, {103, 4, 12}, {104, 47, 42}});
}

// --- the pages -------------------------------------------------------------------------

void frmMeterSetupTurbine_960::buildGeneralPage() {
  beginPage(QStringLiteral("General"));
  box(1, 1, "&Meter Description :").setWidth(2 * kDefinitionBoxWidth);
  addComboBox(controlarray::kComboBox, kStationList, bindingOf(Bits{10, 255, 2}), QStringLiteral("&Station :"))
      .setWidth(kDefinitionBoxWidth);
  box(12, Bind::activeAlarms(6), "Acti&ve Alarms :", kDisplay);
  sameRow();
  box(15, 6, QString(), kDisplay);
  options(8, QStringLiteral("Meter &Type"), {{12, "Volume", {49, 255, 0}}, {13, "Mass", {49, 255, 1}}});
  endPage();
}

void frmMeterSetupTurbine_960::buildInputsPage() {
  beginPage(QStringLiteral("Inputs"));
  beginRow();
  addLabel(controlarray::kLabel, 55, QString()).setWidth(kCaptionWidth);
  addLabel(controlarray::kLabel, 5, QStringLiteral("I/O Definition")).setWidth(kDefinitionBoxWidth + kPickerButtonWidth);
  addLabel(controlarray::kLabel, 6, QStringLiteral("Values")).setWidth(kValueBoxWidth);
  end();
  // The flow row: one of its four captions and one of its two units show at a time.
  beginRow();
  addLabel(controlarray::kLabel, 8, QStringLiteral("&Uncorrected Volume :")).setWidth(kCaptionWidth);
  addLabel(controlarray::kLabel, 46, QStringLiteral("&Mass :")).setWidth(kCaptionWidth);
  addLabel(controlarray::kLabel, 54, QStringLiteral("Volume Flowrate :")).setWidth(kCaptionWidth);
  addLabel(controlarray::kLabel, 53, QStringLiteral("Mass Flowrate :")).setWidth(kCaptionWidth);
  box(2, 13, QString(), kDisplay).setWidth(kDefinitionBoxWidth);
  addCommandButton(controlarray::kCommandButton, 101, QStringLiteral("...")).setWidth(kPickerButtonWidth);
  box(5, 14, QString()).setWidth(kValueBoxWidth);
  addLabel(controlarray::kLabel, 10, QString(), bindingOf(Bind(911)));
  addLabel(controlarray::kLabel, 47, QString(), bindingOf(Bind(923)));
  end();
  struct Input {
    int label;
    const char* caption;
    int definitionBox, definitionParameter, button, valueBox, valueParameter, unitLabel, unit;
  };
  static constexpr Input kInputs[] = {{7, "Static P&ressure :", 3, 15, 102, 6, 16, 11, 902},
                                      {9, "Tem&perature :", 4, 17, 103, 7, 18, 12, 903}};
  for (const Input& in : kInputs) {
    beginRow();
    addLabel(controlarray::kLabel, in.label, QString::fromLatin1(in.caption)).setWidth(kCaptionWidth);
    box(in.definitionBox, in.definitionParameter, QString(), kDisplay).setWidth(kDefinitionBoxWidth);
    addCommandButton(controlarray::kCommandButton, in.button, QStringLiteral("...")).setWidth(kPickerButtonWidth);
    box(in.valueBox, in.valueParameter, QString()).setWidth(kValueBoxWidth);
    addLabel(controlarray::kLabel, in.unitLabel, QString(), bindingOf(Bind(in.unit)));
    end();
  }
  beginRow();
  addLabel(controlarray::kLabel, 50, QStringLiteral("Accumulator :")).setWidth(kCaptionWidth);
  box(47, 56, QString(), kDisplay).setWidth(kDefinitionBoxWidth);
  addCommandButton(controlarray::kCommandButton, 104, QStringLiteral("...")).setWidth(kPickerButtonWidth);
  box(48, 57, QString()).setWidth(kValueBoxWidth);
  addLabel(controlarray::kLabel, 51, QStringLiteral("MCF"));
  end();
  beginRow();
  addLabel(controlarray::kLabel, 52, QStringLiteral("Rollover Value :")).setWidth(kCaptionWidth);
  box(49, 55, QString()).setWidth(kValueBoxWidth);
  end();
  options(13, QStringLiteral("Meter Signal"),
          {{19, "Pulse / Analog", {54, 255, 0}}, {20, "Accumulator", {54, 255, 1}}});
  endPage();
}

void frmMeterSetupTurbine_960::buildAdvancedPage() {
  beginPage(QStringLiteral("Advanced"));
  beginRow();
  borderless(beginFrame(controlarray::kFrame, 14));
  box(8, 11, "Static K Factor :").setWidth(kValueBoxWidth);
  unitCaption(17, 919);
  sameRow();
  addLabel(controlarray::kLabel, 48, QString(), bindingOf(Bind(938)));
  box(9, 12, "No Flow Time :").setWidth(kValueBoxWidth);
  unitCaption(4, 920);
  box(17, 22, "Low Flow Cutoff :").setWidth(kValueBoxWidth);
  unitCaption(27, 911);
  sameRow();
  addLabel(controlarray::kLabel, 49, QString(), bindingOf(Bind(923)));
  end();
  borderless(beginFrame(controlarray::kFrame, 15));
  options(4, QStringLiteral("Static Pre&ssure Units"), {{4, "Gauge", {2, 255, 0}}, {5, "Absolute", {2, 255, 1}}});
  options(12, QStringLiteral("Maintenance Mode"), {{14, "Disabled", {53, 255, 0}}, {15, "Enabled", {53, 255, 1}}});
  end();
  end();
  beginRow();
  buildSpeedOfSoundFrame();
  buildKFactorFrame();
  end();
  endPage();
}

void frmMeterSetupTurbine_960::buildSpeedOfSoundFrame() {
  beginFrame(controlarray::kFrame, 6, QStringLiteral("Speed of Sound"));
  beginRow();
  addOptions({{2, "Disabled", {23, 255, 0}}, {3, "Enabled", {23, 255, 1}}});
  end();
  box(19, Bind(), "Measured :").setWidth(kValueBoxWidth);
  bindControl(TextBox(19), tagText(kValuesPointType, 32));
  unitCaption(30, 922);
  box(18, Bind(), "Calculated :", kDisplay).setWidth(kValueBoxWidth);
  bindControl(TextBox(18), tagText(kValuesPointType, 33));
  unitCaption(28, 922);
  end();
}

void frmMeterSetupTurbine_960::buildKFactorFrame() {
  beginFrame(controlarray::kFrame, 7, QStringLiteral("Variable K Factors"));
  beginRow();
  addOptions({{7, "Disabled", {24, 255, 0}}, {6, "Enabled", {24, 255, 1}}});
  end();
  beginRow();
  addLabel(controlarray::kLabel, 60, QString()).setWidth(kRowNumberWidth);
  addLabel(controlarray::kLabel, 61, QStringLiteral("K Factor")).setWidth(kKFactorWidth);
  addLabel(controlarray::kLabel, 62, QStringLiteral("Frequency")).setWidth(kKFactorWidth);
  addLabel(controlarray::kLabel, 63, QString()).setWidth(kRowNumberWidth);
  addLabel(controlarray::kLabel, 64, QStringLiteral("K Factor")).setWidth(kKFactorWidth);
  addLabel(controlarray::kLabel, 65, QStringLiteral("Frequency")).setWidth(kKFactorWidth);
  end();
  // Two columns of six rows: 1 to 6 on the left, 7 to 12 on the right.
  for (int n = 1; n <= 6; ++n) {
    beginRow();
    for (int m : {n, n + 6}) {
      const auto [kBox, fBox] = kKFactorRows[m - 1];
      addLabel(controlarray::kLabel, 65 + m, QString::number(m)).setWidth(kRowNumberWidth);
      box(kBox, 23 + 2 * m, QString()).setWidth(kKFactorWidth);
      box(fBox, 24 + 2 * m, QString()).setWidth(kKFactorWidth);
    }
    end();
  }
  end();
}

void frmMeterSetupTurbine_960::buildAlarmsPage() {
  beginPage(QStringLiteral("Alarms"));
  runAlarming(1, QStringLiteral("Alar&ming"), 3, 10, {{{11, 8, 21}, {10, 7, 19}, {16, 9, 24}}});
  checks(5, QStringLiteral("RB&X"), {{0, "On Alarm Set", 5}, {1, "On Alarm Clear", 4}});
  endPage();
}

void frmMeterSetupTurbine_960::buildCalibrationFactorsPage() {
  beginPage(QStringLiteral("Calibration Factors"));
  beginRow();
  beginFrame(controlarray::kFrame, 2, QStringLiteral("Deadweight Gravitational Correction"));
  addCheckBox(controlarray::kCheckBox, 2, bindingOf(Bind(19)), QStringLiteral("Static Pressure"));
  correctionRows(13, 20, 14, 3, 14, 21);
  end();
  endPage();
}

void frmMeterSetupTurbine_960::buildPressureEffectPage() {
  beginPage(QStringLiteral("Mass Meter Press Effect"));
  beginFrame(controlarray::kFrame, 9, QStringLiteral("Correction for Pressure Effect on &Mass Flow Accuracy"));
  beginRow();
  addOptions({{9, "Disabled", {50, 255, 0}}, {8, "Enabled", {50, 255, 1}}});
  end();
  box(kPressureEffectBox, 52, "Pressure Effect :").setWidth(kValueBoxWidth);
  sameRow();
  addLabel(controlarray::kLabel, 56, QStringLiteral("%/PSI"));
  ui::Label& note = addLabel(
      controlarray::kLabel, 57,
      QStringLiteral("Note: The flow computer implementation of the correction for pressure effect on mass "
                     "flow accuracy requires the Pressure Effect to be entered as a negative number as "
                     "indicated in the sensor product data sheet."));
  if (auto* text = qobject_cast<QLabel*>(note.widget())) text->setWordWrap(true);
  end();
  beginFrame(controlarray::kFrame, 11, QStringLiteral("Cali&bration Pressure"));
  box(46, 51, QString()).setWidth(kValueBoxWidth);
  sameRow();
  addLabel(controlarray::kLabel, 58, QStringLiteral("PSIG"));
  end();
  endPage();
}

// --- opening ---------------------------------------------------------------------------

void frmMeterSetupTurbine_960::applyOpeningRules() {
  const qint16 t = kivType();
  const QString v = protocolVersion();
  Frame(6).setVisible(showsSpeedOfSound(t, v));
  mVariableKFactors = showsVariableKFactors(t, v);
  Frame(7).setVisible(mVariableKFactors);

  // The design bindings first: a later opening on another device binds again.
  bindControl(OptionButton(12), Bits{49, 255, 0});
  bindControl(OptionButton(13), Bits{49, 255, 1});
  bindControl(OptionButton(19), Bits{54, 255, 0});
  bindControl(OptionButton(20), Bits{54, 255, 1});

  const bool meterType = showsMeterType(t, v);
  Frame(8).setVisible(meterType);
  SSTab().setTabVisible(5, meterType);
  if (!meterType) {
    // A device without meter types measures volume: its run is laid out so,
    // and the parameter it lacks is neither read nor written.
    unbindControl(OptionButton(12));
    unbindControl(OptionButton(13));
    OptionButton(12).setValue(true);
  }
  const bool more = showsMoreAlarming(t, v);
  for (int i : {16, 17, 18}) OptionButton(i).setVisible(more);
  OptionButton(1).setCaption(more ? QStringLiteral("Alarm on Volume/Day") : QStringLiteral("Enabled"));
  Frame(12).setVisible(showsMaintenance(t));
  const bool signal = showsMeterSignal(t, v);
  Frame(13).setVisible(signal);
  if (!signal) {
    // Without a meter signal the run is a pulse or analog one; the device's
    // value of the parameter it lacks would undo that at the read.
    unbindControl(OptionButton(19));
    unbindControl(OptionButton(20));
    OptionButton(19).setValue(true);
  }
}

void frmMeterSetupTurbine_960::beforeLoad() {
  applyOpeningRules();
  const qint16 stations = openStations(QStringLiteral("linear meter runs"));
  if (acceptLoad() && stations == 0)
    ui::msgBox(QStringLiteral("There are no stations on this device: the meter run's station cannot be chosen."),
               ui::Buttons::OK, ui::Icon::Information);
}

// --- after every read ---------------------------------------------------------------------

void frmMeterSetupTurbine_960::refreshMaintenance() {
  if (!showsMaintenance(kivType())) return;
  // Maintenance may be enabled only on a meter of a station that allows it.
  OptionButton(14).setEnabled(!mReadOnly);
  OptionButton(15).setEnabled(shownStationAllowsMaintenance() && !mReadOnly);
}

void frmMeterSetupTurbine_960::updateDerivedControls() {
  noteShown();
  relayout();
  setUnitsLabels();
  refreshMaintenance();
}

// --- layout rules --------------------------------------------------------------------------

void frmMeterSetupTurbine_960::relayout() {
  // The rules of the options selected, in an order that does not depend on
  // the order the engine selected them in.
  layoutFor(OptionButton(13).Value() ? 13 : 12);
  layoutFor(OptionButton(20).Value() ? 20 : 19);
  if (mVariableKFactors) lockKFactors(OptionButton(6).Value());
  lockPressureEffect(OptionButton(8).Value());
  int alarming = 0;
  for (int i : {1, 16, 17, 18})
    if (OptionButton(i).Value()) alarming = i;
  tagAlarmUnits(alarming);
}

void frmMeterSetupTurbine_960::layoutFor(int option) {
  const auto show = [this](std::initializer_list<int> labels, bool visible) {
    for (int l : labels) Label(l).setVisible(visible);
  };
  const bool volume = OptionButton(12).Value();
  const bool accumulator = OptionButton(20).Value();
  // The flow row's caption: by meter type and signal.
  const auto flowCaption = [&](bool byVolume, bool byAccumulator) {
    const int shown = byAccumulator ? (byVolume ? 54 : 53) : (byVolume ? 8 : 46);
    for (int l : {8, 46, 53, 54}) Label(l).setVisible(l == shown);
  };
  switch (option) {
    case 12:
    case 13: {
      const bool mass = option == 13;
      show({8, 10, 17, 27}, !mass);
      show({46, 47, 48, 49}, mass);
      SSTab().setTabEnabled(5, mass);
      Label(51).setCaption(mass ? QStringLiteral("Lb") : QStringLiteral("MCF"));
      flowCaption(!mass, accumulator);
      break;
    }
    case 19:
    case 20: {
      const bool acc = option == 20;
      for (int b : {47, 48, 49}) TextBox(b).setVisible(acc);
      cmdButton(104).setVisible(acc);
      show({50, 51, 52}, acc);
      flowCaption(volume, acc);
      break;
    }
    default: break;
  }
}

void frmMeterSetupTurbine_960::lockKFactors(bool variable) {
  for (const auto& [kBox, fBox] : kKFactorRows) {
    lockKeepingTabStop(TextBox(kBox), !variable);
    lockKeepingTabStop(TextBox(fBox), !variable);
  }
  lockKeepingTabStop(TextBox(8), variable);
}

void frmMeterSetupTurbine_960::lockPressureEffect(bool enabled) {
  ui::TextBox& effect = TextBox(kPressureEffectBox);
  lockKeepingTabStop(effect, !enabled);
  effect.setTabStop(enabled);
}

void frmMeterSetupTurbine_960::optionClicked(int index) {
  switch (index) {
    case 12:
    case 13:
    case 19:
    case 20: layoutFor(index); break;
    case 6:
    case 7:
      if (mVariableKFactors) lockKFactors(index == 6);
      break;
    case 8:
    case 9: lockPressureEffect(index == 8); break;
    case 0:
    case 1:
    case 16:
    case 17:
    case 18: retagAlarmUnits(index); break;
    default: break;
  }
}

// --- the user's input ---------------------------------------------------------------------

bool frmMeterSetupTurbine_960::pressureEffectRefused() {
  ui::TextBox& effect = TextBox(kPressureEffectBox);
  // Only an effect the user can enter is checked: a locked one is not written.
  const bool enterable = SSTab().TabVisible(5) && OptionButton(8).Value() && binding(effect);
  if (!enterable || FormFuncs::StringToDouble(effect.Text()) <= 0) return false;
  ui::msgBox(QStringLiteral("Value must be less than or equal to 0."), ui::Buttons::OK, ui::Icon::Warning);
  effect.setSelStart(0);
  effect.setSelLength(static_cast<int>(effect.Text().size()));
  return true;
}

bool frmMeterSetupTurbine_960::tagRefused() {
  const QString tag = TextBox(kTagBox).Text();
  for (QChar c : meterruns::kRefusedTagCharacters) {
    if (!tag.contains(c)) continue;
    ui::msgBox(meterruns::kRefusedTagMessage, ui::Buttons::OK, ui::Icon::Warning);
    return true;
  }
  return false;
}

bool frmMeterSetupTurbine_960::validateTextBox(ui::TextBox& box) {
  // The pressure effect has no limit but its sign; text that is no number counts as 0.
  if (box.Index() == kPressureEffectBox) return pressureEffectRefused();
  return PointForm::validateTextBox(box);
}

// --- saving ------------------------------------------------------------------------------

bool frmMeterSetupTurbine_960::acceptButton(int index) {
  // A read-only form takes nothing from the clipboard either.
  if (index == kButtonPaste && mReadOnly) return false;
  if (!MeterRunForm::acceptButton(index)) return false;
  return !(writesEdits(index) && (tagRefused() || pressureEffectRefused()));
}
