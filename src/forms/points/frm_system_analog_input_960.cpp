// The 960-series system analog input form: binding table, the units
// frame's gate and its captions by point.
#include "forms/points/frm_system_analog_input_960.h"

#include "dictionary/device_families.h"
#include "runtime/version_text.h"
#include "forms/window_ids.h"

// The protocol versions from which this form shows what later firmware added.
namespace {
// Kiv960 series: the system analog inputs' EU units (protocol version).
const QString kSystemInputUnits960 = QStringLiteral("1.10");
}  // namespace

// The version text matters only for the first family, which needs at least "1.10". The other two
// device families get the units frame whatever version they report.
bool frmSystemAnalogInput_960::showsUnits(qint16 kivType, const QString& version) {
  return (devfamily::isKiv960(kivType) && rt::versionAtLeast(version, kSystemInputUnits960)) || devfamily::isPv4400(kivType) || devfamily::isKiv960L(kivType);
}

frmSystemAnalogInput_960::frmSystemAnalogInput_960()
    : PointForm(win::frmSystemAnalogInput_960.toString(), QStringLiteral("System Analog Input"), 109, {.copyPaste = false}) {
  pointSelector(QStringLiteral("Analog &Inputs :"));

  beginPage(QStringLiteral("General"));
  pointNumberRow(QStringLiteral("Point Num&ber :"), 1, QStringLiteral("A 1"));
  // In these calls the first number is the control's index and the second the point parameter
  // behind it, so box 0 shows parameter 12. The two numberings are independent.
  box(0, 12, "&Value :");
  box(1, 1, "U&nits :");
  box(2, 3, "Scan P&eriod :");
  unitText("Label", 7, "Secs");
  box(3, 10, "&Low Reading EU :", kDisplay);
  box(4, 11, "&High Reading EU :", kDisplay);
  activeAlarmsRow(5, 18, 23, QStringLiteral("Active Alar&ms :"));
  scanningOptions(0, 0, 1, {2, 1, 1});
  // The four options share parameter 24 and differ in the value they stand for, 0 to 3. The
  // captions given here are those of a voltage point.
  options(kUnitsFrame, "EU Value Units",
          {{6, "Volts", {24, 255, 0}}, {7, "milliVolts", {24, 255, 1}}, {10, "Deg K", {24, 255, 2}},
           {11, "Deg R", {24, 255, 3}}});
  // Values 2 and 3 have only a temperature meaning, so both options start hidden until
  // updateDerivedControls finds the temperature point selected.
  OptionButton(10).setVisible(false);
  OptionButton(11).setVisible(false);
  endPage();

  beginPage(QStringLiteral("Advanced "));
  box(7, 5, "&Filter :");
  box(8, 8, "Adjusted A/D &0% :", kDisplay);
  box(9, 9, "Adjusted A/D &100% :", kDisplay);
  box(10, 7, "&Raw A/D Input :", kDisplay);
  box(11, 4, "Actual &Scan :", kDisplay);
  unitText("Label", 16, "Seconds");
  enabledOrDisabled(2, "A&verage Raw Value", 4, 5, {6, 1, 1});
  enabledOrDisabled(4, "Cli&pping", 8, 9, {13, 1, 1});
  endPage();

  beginPage(QStringLiteral("Alarms"));
  alarmingAndRbx(1, 2, {20, 1, 1}, 5);
  alarmLimitRows(12, 14, AlarmLimitOrder::HighestFirst);
  endPage();
  finish();
}

void frmSystemAnalogInput_960::beforeLoad() {
  const bool units = showsUnits(kivType(), protocolVersion());
  Frame(kUnitsFrame).setVisible(units);
  Frame(kUnitsFrame).setEnabled(units);
}

// Only captions and visibility change here, never the bindings: value 0 reads "Volts" on most
// points and "Deg F" at list position 4, the fifth point. The option order must therefore keep
// matching both sets of captions.
void frmSystemAnalogInput_960::updateDerivedControls() {
  // The captions follow the point shown, also while the frame is hidden.
  const bool temperature = ComboBox(0).ListIndex() == kTemperaturePoint;
  OptionButton(6).setCaption(temperature ? QStringLiteral("Deg F") : QStringLiteral("Volts"));
  OptionButton(7).setCaption(temperature ? QStringLiteral("Deg C") : QStringLiteral("milliVolts"));
  OptionButton(6).setVisible(true);
  OptionButton(7).setVisible(true);
  OptionButton(10).setVisible(temperature);
  OptionButton(11).setVisible(temperature);
}
