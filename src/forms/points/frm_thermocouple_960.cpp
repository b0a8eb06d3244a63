// The 960-series thermocouple input form: binding table, the gates by
// device type and version, the module query per slot and the units under
// the type "10".
#include "forms/points/frm_thermocouple_960.h"
#include "formkit/write_failure.h"
#include "formkit/control_arrays.h"

#include "dictionary/config_source.h"
#include "dictionary/device_families.h"
#include "dictionary/form_funcs_values.h"
#include "runtime/version_text.h"
#include "ui/interaction.h"
#include "forms/window_ids.h"
#include "dictionary/point_type_numbers.h"

// The protocol versions from which this form shows what later firmware added.
namespace {
// Thermocouple inputs: the EU offset, the failsafe mode, and the types that
// follow the module in the slot (on the Kiv960 series, series 1 only).
constexpr devfamily::FlagshipFeature kThermocoupleOffset{"2.01", devfamily::kFromFirst, devfamily::kFromFirst};
constexpr devfamily::FlagshipFeature kThermocoupleFailsafe{"3.50", "2.40", "1.30"};
constexpr devfamily::FlagshipFeature kThermocoupleModules{"3.20", "2.20", "1.10"};
}  // namespace

namespace {

// The point type whose logical points are the I/O slots, and its module code parameter.
constexpr qint16 kModuleCodeParameter = 0;

// What the error message names as the source of a failure.
const QString kErrorSource = QStringLiteral("Vantrel");

}  // namespace

bool frmThermocouple_960::showsOffset(qint16 kivType, const QString& version) {
  return devfamily::hasFeature(kThermocoupleOffset, kivType, version);
}

bool frmThermocouple_960::showsFailsafe(qint16 kivType, const QString& version) {
  return devfamily::hasFeature(kThermocoupleFailsafe, kivType, version);
}

bool frmThermocouple_960::asksModule(qint16 kivType, qint16 series, const QString& version) {
  return (!devfamily::isKiv960(kivType) || series == 1) && devfamily::hasFeature(kThermocoupleModules, kivType, version);
}

frmThermocouple_960::frmThermocouple_960()
    : PointForm(win::frmThermocouple_960.toString(), QStringLiteral("Thermocouple Input"), 107,
                {.tagBoxIndex = 5, .autoScan = false, .scanPeriodBox = kScanPeriodBox, .deviceValuesOncePerLoad = true}) {
  pointSelector(QStringLiteral("&Thermocouple :"), QStringLiteral("Ta&g :"));

  beginPage(QStringLiteral("General"));
  pointNumberRow(QStringLiteral("Point Number :"), 1, QStringLiteral("A 1"));
  box(0, 9, "&Value :");
  box(1, 1, "U&nits Tag :");
  box(kScanPeriodBox, 5, "Scan P&eriod :");
  unitText("Label", 7, "Secs");
  activeAlarmsRow(4, 13, 19);
  scanningOptions(0, 0, 1, {2, 1, 1});
  // The types in two rows: J, B, R, T, C above; K, E, S, "10", N below. No type has the value 7.
  beginFrame(controlarray::kFrame, kTypeFrame, QStringLiteral("T&ype"));
  beginRow();
  addOptions({{5, "J", {4, 255, 0}},
              {12, "B", {4, 255, 2}},
              {14, "R", {4, 255, 4}},
              {16, "T", {4, 255, 6}},
              {18, "C", {4, 255, 9}}});
  end();
  beginRow();
  addOptions({{4, "K", {4, 255, 1}},
              {13, "E", {4, 255, 3}},
              {15, "S", {4, 255, 5}},
              {kTypeTen, "10", {4, 255, 8}},
              {19, "N", {4, 255, 10}}});
  end();
  end();
  beginFrame(controlarray::kFrame, kUnitsFrame, QStringLiteral("Un&its"));
  beginRow();
  addOptions({{9, "Deg F", {3, 3, 0}},
              {8, "Deg C", {3, 3, 1}},
              {10, "Deg K", {3, 3, 2}},
              {kDegR, "Deg R", {3, 3, 3}},
              {kPercent, "%", {3, 3, 3}}});
  end();
  end();
  OptionButton(kPercent).setEnabled(false);
  endPage();

  beginPage(QStringLiteral("Advanced"));
  box(3, 7, "&Filter :");
  box(6, 6, "Actual Scan :", kDisplay);
  unitText("Label", 12, "Seconds");
  box(kOffsetBox, 20, "EU &Offset :");
  enabledOrDisabled(3, "Average &Raw Value", 6, 7, {8, 1, 1});
  beginFrame(controlarray::kFrame, kFailsafeFrame, QStringLiteral("Failsafe &Mode"));
  beginRow();
  addOptions({{22, "Enabled  (Use Failsafe Value)", {21, 255, 1}}, {21, "Disabled", {21, 255, 0}}});
  end();
  box(15, 22, "Failsafe &Value :");
  end();
  endPage();

  beginPage(QStringLiteral("Alarms"));
  alarmingAndRbx(1, 2, {16, 1, 1}, 5);
  alarmLimitRows(7, 10, AlarmLimitOrder::HighestFirst);
  endPage();
  finish();
}

frmThermocouple_960::ModuleKind frmThermocouple_960::moduleKind(int slot) const {
  if (slot < 1 || slot > kSlots) return kModuleUnknown;
  return mModuleTypeCache[static_cast<size_t>(slot)];
}

void frmThermocouple_960::beforeLoad() {
  const qint16 t = kivType();
  const QString v = protocolVersion();
  TextBox(kOffsetBox).setVisible(showsOffset(t, v));
  Frame(kFailsafeFrame).setVisible(showsFailsafe(t, v));
}

bool frmThermocouple_960::showsAllTypes() const { return OptionButton(12).Visible(); }

void frmThermocouple_960::ShowThermocoupleTypes(bool bAllTypes) {
  // A type selected on a hidden option stays selected.
  for (int i = 12; i <= 19; ++i) OptionButton(i).setVisible(bAllTypes);
  // The frame takes the width its options need (the caption's at least).
  Frame(kTypeFrame).setWidth(0);
}

int frmThermocouple_960::slotShown() const {
  const QString location = Label(2).Caption();
  const qsizetype dash = location.indexOf(QLatin1Char('-'));
  if (dash < 0) throw rt::Error(rt::kInvalidArgument);
  bool ok = false;
  const int slot = location.left(dash).trimmed().toInt(&ok);
  if (!ok) throw rt::Error(rt::kTypeMismatch);
  if (slot < 1 || slot > kSlots) throw rt::Error(rt::kSubscriptOutOfRange);
  return slot;
}

void frmThermocouple_960::showTypesOfModule() {
  const int slot = slotShown();
  ModuleKind& known = mModuleTypeCache[static_cast<size_t>(slot)];
  if (known == kModuleThermocouple) {
    ShowThermocoupleTypes(true);
    return;
  }
  if (known == kModuleOther) {
    ShowThermocoupleTypes(false);
    return;
  }
  ViewAccess* view = parentView();
  ConfigSource* config = view ? view->Config() : nullptr;
  if (!config) throw rt::Error(91);
  ParameterList query = parameterList({{pointtype::kSlotModule960, static_cast<qint16>(slot), kModuleCodeParameter}});
  if (FormFuncs::tellReadFailure(config->ReadValues(query)) != 0) {
    // No answer: J and K for now, and the next read asks again.
    ShowThermocoupleTypes(false);
    return;
  }
  const ParameterValue& code = query[0].value;
  const bool thermocouple = !code.isEmpty() && leadingNumberOf(code) == kThermocoupleModule;
  ShowThermocoupleTypes(thermocouple);
  known = thermocouple ? kModuleThermocouple : kModuleOther;
}

void frmThermocouple_960::followTypeTen() {
  const bool typeTen = OptionButton(kTypeTen).Value();
  for (int i = 8; i <= 11; ++i) OptionButton(i).setEnabled(!typeTen);
  if (typeTen) {
    OptionButton(kPercent).setValue(true);
  } else if (OptionButton(kPercent).Value()) {
    // "%" and "Deg R" stand for the same units value: clearing "%" shows it as "Deg R".
    OptionButton(kPercent).setValue(false);
    OptionButton(kDegR).setValue(true);
  }
}

void frmThermocouple_960::updateDerivedControls() {
  try {
    if (asksModule(kivType(), kivSeries(), protocolVersion())) showTypesOfModule();
    followTypeTen();
  } catch (const rt::Error& e) {
    ui::msgBox(QStringLiteral("Error Number ") + QString::number(e.number()) + QStringLiteral("\n  Generated by ") +
                   kErrorSource + QStringLiteral("\n  Description: ") + e.description(),
               ui::Buttons::OK);
  }
  // The focus goes to the point list once the form is shown.
  if (isVisible()) ComboBox(0).SetFocus();
}
