// The 960-series pulse input form: binding table, gates by device type and
// version, and the boxes that follow the scanning and EU options.
#include "forms/points/frm_pulse_input_960.h"
#include "formkit/control_arrays.h"

#include "dictionary/device_families.h"
#include "runtime/version_text.h"
#include "forms/window_ids.h"

// The protocol versions from which this form shows what later firmware added.
namespace {
// Kiv960 series: the pulse input's frequency, and its today's total written (protocol versions).
const QString kPulseFrequency960 = QStringLiteral("1.30");
const QString kPulseTodaysTotal960 = QStringLiteral("2.02");
}  // namespace

namespace {

// The PV4400 and the Kiv960L have these from their first version.
bool alwaysOnLaterFamilies(qint16 kivType) { return devfamily::isPv4400(kivType) || devfamily::isKiv960L(kivType); }

}  // namespace

bool frmPulseInput_960::showsFrequency(qint16 kivType, const QString& version) {
  return (devfamily::isKiv960(kivType) && rt::versionAtLeast(version, kPulseFrequency960)) ||
         alwaysOnLaterFamilies(kivType);
}

bool frmPulseInput_960::locksAccumulatedPulses(qint16 kivType) { return devfamily::isPv4400(kivType); }

bool frmPulseInput_960::opensTodaysTotal(qint16 kivType, const QString& version) {
  return (devfamily::isKiv960(kivType) && rt::versionAtLeast(version, kPulseTodaysTotal960)) ||
         alwaysOnLaterFamilies(kivType);
}

frmPulseInput_960::frmPulseInput_960()
    : PointForm(win::frmPulseInput_960.toString(), QStringLiteral("Pulse Input"), 105, {.tagBoxIndex = 7, .scanPeriodBox = kScanPeriodBox}) {
  pointSelector(QStringLiteral("&Pulse Inputs :"), QStringLiteral("Ta&g :"));

  beginPage(QStringLiteral("General"));
  box(0, Bind::pointNumber(), "Point Number :", kDisplay);
  box(1, 13, "&EU Value :");
  box(8, 1, "Un&its :");
  box(kScanPeriodBox, 3, "Sca&n Period :");
  unitText("Label", 11, "Secs");
  box(kAccumulatedPulsesBox, 4, "Accum'd Pu&lses :");
  box(18, 6, "Pulses for Day :", kDisplay);
  box(kTodaysTotalBox, 24, "Today's Total :", kDisplay);
  box(5, 25, "Yesterday's Total :", kDisplay);
  box(6, 10, "Current Rate :", kDisplay);
  activeAlarmsRow(10, 19, 23);
  ui::ComboBox& hours = addComboBox(controlarray::kComboBox, kContractHourList, bindingOf(Bits{5, 255, 1}),
                                    QStringLiteral("Contract Hour :"));
  for (int h = 0; h <= 23; ++h) hours.AddItem(QString::number(h));
  box(9, 9, "Con&version :");
  // The frequency box's row caption is its "Frequency :" label; it shows and hides with the box.
  box(kFrequencyBox, 27, "Frequency :", kDisplay);
  unitText("Label", 23, "Pulses/Second");
  scanningOptions(0, 0, 1, {2, 1, 1});
  endPage();

  beginPage(QStringLiteral("Advanced"));
  options(2, "&EU Options",
          {{4, "Rate(Max Rollover)", {11, 3, 0}},
           {5, "Today's Total(Max Rollover)", {11, 3, 1}},
           {6, "Running Total(Entered Rollover)", {11, 3, 2}}});
  box(kRolloverBox, 12, "&Rollover Value (EUs) :");
  options(3, "Rate &Period",
          {{16, "EU/sec", {7, 3, 0}}, {7, "EU/min", {7, 3, 1}}, {8, "EU/hour", {7, 3, 2}}, {9, "EU/day", {7, 3, 3}}});
  options(4, "Con&version", {{10, "EUs/pulse", {8, 1, 0}}, {11, "Pulses/EU", {8, 1, 1}}});
  endPage();

  beginPage(QStringLiteral("Alarms"));
  alarmingAndRbx(1, 2, {20, 1, 1}, 5, QStringLiteral("Alar&ming"));
  alarmLimitRows(12, 14, AlarmLimitOrder::HighestFirst);
  endPage();
  finish();

  // Picking a contract hour is an edit; the engine's own selection while it reads is not.
  ComboBox(kContractHourList).Click = [this] { SetDataChanged(); };
}

void frmPulseInput_960::beforeLoad() {
  const qint16 t = kivType();
  const QString v = protocolVersion();
  const bool frequency = showsFrequency(t, v);
  TextBox(kFrequencyBox).setVisible(frequency);
  Label(23).setVisible(frequency);
  setEditable(TextBox(kAccumulatedPulsesBox), !locksAccumulatedPulses(t));
  setEditable(TextBox(kTodaysTotalBox), opensTodaysTotal(t, v));
}

void frmPulseInput_960::optionClicked(int index) {
  ui::TextBox& rollover = TextBox(kRolloverBox);
  switch (index) {
    case 0: makeDisplayOnly(TextBox(kFrequencyBox)); break;
    case 1: makeEditable(TextBox(kFrequencyBox)); break;
    case 4:
    case 5:
      // A maximum rollover: the device decides the value.
      lockKeepingTabStop(rollover, true);
      break;
    case 6: lockKeepingTabStop(rollover, false); break;
    default: break;
  }
}
