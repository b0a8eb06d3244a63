// The discrete input forms: binding tables, the older form's layout by
// device type and the 960 form's module scan period rules.
#include "forms/points/frm_discrete_input.h"
#include "dictionary/point_type_numbers.h"
#include "formkit/control_arrays.h"

#include "formkit/common_handlers.h"
#include "dictionary/config_source.h"
#include "dictionary/device_families.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/form_ops.h"
#include "forms/window_ids.h"
#include "ui/interaction.h"

#include <QLocale>

namespace {

constexpr int kScanPeriodBox = 1;
constexpr int kTimeDurationOption = 2;
constexpr int kFirstFilterInterval = 9;
constexpr int kAlarmLimitsFrame = 7;
}  // namespace

// --- frmDiscreteInput ---------------------------------------------------------------

frmDiscreteInput::frmDiscreteInput()
    : PointForm(win::frmDiscreteInput.toString(), QStringLiteral("Discrete Input"), 1, {.tagBoxIndex = 0}) {
  pointSelector(QStringLiteral("&Discrete Inputs :"), QStringLiteral("Ta&g :"));

  beginPage(QStringLiteral("General"));
  pointNumberRow(QStringLiteral("Point Number :"));
  box(kScanPeriodBox, 12, "Scan &Period :");
  unitText("lblSecs", -1, "Secs");
  options(0, "DI&N Type",
          {{0, "Standard", {3, 10, 0}}, {1, "Latched", {3, 10, 2}}, {kTimeDurationOption, "Time Duration (TD)", {3, 10, 8}}});
  options(1, "S&tatus", {{3, "On", {2, 1, 1}}, {4, "Off", {2, 1, 0}}});
  scanningOptions(2, 5, 6, {3, 128, 0});
  enabledOrDisabled(3, "Ala&rming", 7, 8, {3, 16, 16});
  activeAlarmsRow(21, 2, 4);
  endPage();

  beginPage(QStringLiteral("Advanced"));
  options(4, "Filter &Intervals",
          {{kFirstFilterInterval, "0.1 Seconds", {3, 4, 0}}, {10, "15.0 Seconds", {3, 4, 4}}});
  options(5, "Inpu&t", {{11, "Normal", {3, 1, 0}}, {12, "Inverted", {3, 1, 1}}});
  box(3, 1, "Filt&er :");
  box(4, 5, "&Accumulated Value :");
  box(5, 6, "O&n Counter :");
  box(6, 7, "O&ff Counter :");
  endPage();

  beginPage(QStringLiteral("TDI Parameters"));
  box(7, 8, "&0% Pulse Width :");
  unitText("lblSecs0", -1, "Secs");
  box(8, 9, "&100% Pulse Width :");
  unitText("lblSecs100", -1, "Secs");
  box(9, 10, "&Max Time Between Pulses :");
  unitText("lblSecsMax", -1, "Secs");
  box(14, 22, "Actual Pulse Width :", kDisplay);
  unitText("lblSecsActual", -1, "Secs");
  box(11, 13, "&Zero EU :");
  box(12, 14, "&Span EU :");
  box(13, 21, "EU &Value :");
  box(10, 11, "Uni&ts :");
  endPage();

  beginPage(QStringLiteral("Alarms"));
  options(6, "RB&X Alarming",
          {{13, "Disabled", {3, 96, 0}},
           {14, "On Alarm Set", {3, 96, 64}},
           {15, "On Alarm Clear", {3, 96, 32}},
           {16, "On Alarm Set && Clear", {3, 96, 96}}});
  beginFrame(controlarray::kFrame, kAlarmLimitsFrame, QStringLiteral("Alarm Limits"));
  box(15, 15, "Lo&w Alarm :");
  sameRow();
  box(16, 17, "&LoLo Alarm :");
  box(17, 16, "Hi&gh Alarm :");
  sameRow();
  box(18, 18, "&HiHi Alarm :");
  box(19, 19, "&Rate Alarm :");
  sameRow();
  box(20, 20, "Alarm &Deadband :");
  end();
  endPage();
  finish();
}

void frmDiscreteInput::beforeLoad() {
  const qint16 type = kivType();
  if (devfamily::isSingleBoxOrKiv610(type)) {
    // The slower filter interval of these devices; the option still stands for bit 2 clear.
    OptionButton(kFirstFilterInterval).setCaption(QStringLiteral("0.25 Seconds"));
  } else if (devfamily::isMidOrSmallSeries(type) || devfamily::isDistrictRegulator(type)) {
    // No time-duration inputs and no alarm limits; the hidden controls stay bound.
    OptionButton(kTimeDurationOption).setVisible(false);
    SSTab().setTabVisible(kTdiTab, false);
    Frame(kAlarmLimitsFrame).setVisible(false);
  }
}

void frmDiscreteInput::afterLoad() {
  // The scan period takes digits and one decimal separator of the locale.
  setKeyFilter(kScanPeriodBox, kKeyFilterUnsignedDecimal);
}

// --- frmDiscreteInput_960 ------------------------------------------------------------

frmDiscreteInput_960::frmDiscreteInput_960()
    : PointForm(win::frmDiscreteInput_960.toString(), QStringLiteral("Discrete Input"), 101, {.tagBoxIndex = 0}) {
  pointSelector(QStringLiteral("&Discrete Inputs :"), QStringLiteral("Ta&g :"));

  beginPage(QStringLiteral("General"));
  pointNumberRow(QStringLiteral("Point Num&ber :"));
  box(kScanPeriodBox, 13, "Module Scan &Period :");
  unitText("lblSeconds", -1, "Seconds");
  options(0, "S&tatus", {{2, "On", {3, 1, 1}}, {3, "Off", {3, 1, 0}}});
  // Bound, read with the others, and never shown.
  options(4, "Physical Status", {{11, "On", {15, 1, 1}}, {10, "Off", {15, 1, 0}}}).setVisible(false);
  scanningOptions(1, 4, 5, {1, 1, 1});
  options(2, "DI&N Type", {{0, "Standard", {5, 255, 0}}, {1, "Latched", {5, 255, 1}}});
  activeAlarmsRow(2, 7, 12);
  endPage();

  beginPage(QStringLiteral("Advanced"));
  options(3, "Inpu&t", {{8, "Normal", {4, 1, 0}}, {9, "Inverted", {4, 1, 1}}});
  box(3, 2, "Filt&er :");
  unitText("lblFilterSeconds", -1, "Seconds");
  box(4, 6, "Accumulated &Value :");
  box(5, 7, "O&n Counter :");
  box(6, 8, "O&ff Counter :");
  box(8, 14, "Actual &Scan :", kDisplay);
  unitText("lblScanSeconds", -1, "Seconds");
  endPage();

  beginPage(QStringLiteral("Alarms"));
  alarmingAndRbx(5, 6, {9, 1, 1}, 6, QStringLiteral("Ala&rming"), QStringLiteral("RB&X Alarming"));
  endPage();
  finish();
}

bool frmDiscreteInput_960::hasScanPeriodRange(ViewAccess* view) {
  ConfigSource* config = view ? view->Config() : nullptr;
  return config && config->NumPoints(pointtype::kBackplane960, true) >= 1;
}

bool frmDiscreteInput_960::scanPeriodRefused(ui::TextBox& b) {
  const float v = static_cast<float>(FormFuncs::StringToDouble(b.Text()));
  if (v >= kLowestScanPeriod && v <= kHighestScanPeriod) return false;
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  const auto single = [&](float x) { return locale.toString(static_cast<double>(x), 'g', 7); };
  ui::msgBox(QStringLiteral("Value must be between ") + single(kLowestScanPeriod) + QStringLiteral(" and ") +
                 single(kHighestScanPeriod),
             ui::Buttons::OK, ui::Icon::Warning);
  b.setSelStart(0);
  b.setSelLength(static_cast<int>(b.Text().size()));
  return true;
}

bool frmDiscreteInput_960::TextBox_Validate(int index) {
  // The form's own device or file decides, not whichever view is active.
  if (index != kScanPeriodBox || !hasScanPeriodRange(parentView()))
    return Common::ValidateTextBox(TextBox(index), formDef);
  return scanPeriodRefused(TextBox(kScanPeriodBox));
}

bool frmDiscreteInput_960::acceptButton(int index) {
  // A value pasted or typed without leaving the box is held to the range as well.
  return !(writesEdits(index) && hasScanPeriodRange(parentView()) && scanPeriodRefused(TextBox(kScanPeriodBox)));
}

bool frmDiscreteInput_960::filterKey(int index, int& keyAscii) {
  if (index != kScanPeriodBox) return false;
  ui::TextBox& b = TextBox(index);
  if ((keyAscii >= '0' && keyAscii <= '9') || keyAscii == 8) return true;
  const QString text = b.Text();
  const bool allSelected = !text.isEmpty() && b.SelStart() == 0 && b.SelLength() == text.size();
  const QString separator = FormFuncs::GetDecimalSeparator();
  for (char c : {'.', ','}) {
    if (keyAscii != c || separator != QString(QLatin1Char(c))) continue;
    if (text.isEmpty() || allSelected || !text.contains(QLatin1Char(c))) return true;
  }
  keyAscii = 0;
  return true;
}
