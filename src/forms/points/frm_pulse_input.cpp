// The pulse input form: binding table, the layout by device type and
// version, the slow-pulse filter list, the EU option's lock of the rollover
// value and the alarm deadband, which show one parameter.
#include "forms/points/frm_pulse_input.h"
#include "formkit/control_arrays.h"

#include "dictionary/config_source.h"
#include "dictionary/device_families.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/form_ops.h"
#include "forms/window_ids.h"

#include <cfenv>
#include <cmath>

// The protocol versions from which this form shows what later firmware added.
namespace {
// Marlix 452: the pulse input's EU units (protocol version).
const QString kPulseEuUnits452 = QStringLiteral("1.10");
// Marlix 233: the pulse input's slow-pulse filter (protocol version).
const QString kSlowPulseFilter233 = QStringLiteral("2.00");
}  // namespace

namespace {

constexpr int kScanPeriodBox = 2;
constexpr int kFilterCountBox = 19;
constexpr int kRolloverBox = 11;
constexpr int kDeadbandBox = 17;
constexpr int kFrequencyBox = 20;
constexpr int kFilterList = 1;
constexpr int kEuUnitsFrame = 6;
constexpr int kFilterFrame = 7;
// The device counts the slow-pulse filter in ticks of 22 ms.
constexpr double kFilterTick = 0.022;
// From this I/O point number on, a Marlix 237 pulse input has the slow-pulse filter.
constexpr qint16 kFirstFilteredIoPoint = 8;

}  // namespace

const QStringList& frmPulseInput::filterTimes() {
  static const QStringList times{"None",  ".025",  ".050",  ".075",  ".100",  ".150",  ".200",  ".300",  ".500",
                                 "1.000", "1.500", "2.000", "2.500", "3.000", "3.500", "4.000", "4.500", "5.000"};
  return times;
}

int frmPulseInput::filterCount(const QString& text) {
  const double seconds = FormFuncs::StringToDouble(text);
  // The default rounding of the floating-point environment is to the nearest, ties to even.
  return static_cast<int>(std::nearbyint(seconds / kFilterTick));
}

frmPulseInput::frmPulseInput() : PointForm(win::frmPulseInput.toString(), QStringLiteral("Pulse Input"), 5, {.tagBoxIndex = 7}) {
  pointSelector(QStringLiteral("&Pulse Inputs :"), QStringLiteral("Ta&g :"));

  beginPage(QStringLiteral("General"));
  box(0, Bind::pointNumber(), "Point Number :", kDisplay);
  beginRow();
  addLabel(controlarray::kLabel, 22, QStringLiteral("Frequency :")).setVisible(false);
  addTextBox(controlarray::kTextBox, kFrequencyBox, bindingOf(Bind(21)));
  makeDisplayOnly(TextBox(kFrequencyBox));
  TextBox(kFrequencyBox).setVisible(false);
  addLabel(controlarray::kLabel, 23, QStringLiteral("Pulses/Second")).setVisible(false);
  end();
  box(1, 13, "&EU Value :");
  box(8, 1, "Un&its :");
  box(kScanPeriodBox, 5, "Sca&n Period :");
  sameRow();
  addLabel(QStringLiteral("lblSecs"), -1, QStringLiteral("Secs"));
  box(3, 16, "Accum'd Pu&lses :");
  box(4, 18, "&Today's Total :");
  box(5, 19, "Yesterday's Total :", kDisplay);
  box(6, 17, "Current Rate :", kDisplay);
  scanningOptions(0, 0, 1, {14, 128, 0});
  enabledOrDisabled(1, "Alar&ming", 2, 3, {14, 16, 16});
  activeAlarmsRow(10, 18, 15);
  endPage();

  beginPage(QStringLiteral("Advanced"));
  options(2, "&EU Options",
          {{4, "Rate (Max Rollover)", {2, 3, 0}},
           {5, "Today's Total (Max Rollover)", {2, 3, 1}},
           {6, "Running Total (Entered Rollover)", {2, 3, 2}}});
  box(kRolloverBox, 12, "&Rollover Value (EUs) :");
  options(3, "Rate &Period", {{7, "EU/min", {3, 3, 0}}, {8, "EU/hour", {3, 3, 1}}, {9, "EU/day", {3, 3, 2}}});
  beginFrame(controlarray::kFrame, 4, QStringLiteral("Con&version"));
  beginRow();
  addOptions({{10, "EUs/Pulse", {14, 8, 0}}, {11, "Pulses/EU", {14, 8, 8}}});
  end();
  box(9, 6, "Conversion/K-Factor :");
  end();
  beginFrame(controlarray::kFrame, kEuUnitsFrame, QStringLiteral("EU Units"));
  addOptions({{16, "CF/M3", {20, 255, 1}},
              {18, "10CF/10M3", {20, 255, 2}},
              {17, "CCF/100M3", {20, 255, 3}},
              {19, "MCF/kM3", {20, 255, 0}}});
  end();
  Frame(kEuUnitsFrame).setVisible(false);
  beginFrame(controlarray::kFrame, kFilterFrame);
  beginRow();
  ui::ComboBox& list = addComboBox(controlarray::kComboBox, kFilterList, ControlBinding::none(), QStringLiteral("Slow Pulse &Filter Time :"));
  for (const QString& t : filterTimes()) list.AddItem(t);
  addLabel(QStringLiteral("lblFilterSeconds"), -1, QStringLiteral("Seconds"));
  addTextBox(controlarray::kTextBox, kFilterCountBox, bindingOf(Bind(4))).setVisible(false);
  end();
  end();
  Frame(kFilterFrame).setVisible(false);
  endPage();

  beginPage(QStringLiteral("Alarms"));
  alarmLimitRows(12, 7, AlarmLimitOrder::LowFirst);
  options(5, "RB&X Alarming",
          {{12, "Disabled", {14, 96, 0}},
           {14, "On Alarm Set", {14, 96, 64}},
           {13, "On Alarm Clear", {14, 96, 32}},
           {15, "On Alarm Set && Clear", {14, 96, 96}}});
  endPage();
  finish();

  // The filter list is not the point list: its click is the form's own, and
  // runs whatever the form is doing (it only puts a count into a box).
  ComboBox(kFilterList).Click = [this] { filterListClicked(); };
  TextBox(kRolloverBox).Change = [this] { mirrorParameter12(kRolloverBox); };
  TextBox(kDeadbandBox).Change = [this] { mirrorParameter12(kDeadbandBox); };
}

void frmPulseInput::beforeLoad() {
  mLoading = true;
  const qint16 type = kivType();
  Frame(kFilterFrame).setVisible(false);
  Frame(kEuUnitsFrame).setVisible(false);
  filterCountsKnown_ = false;
  const bool euUnits = devfamily::isMarlix452(type) && versionAtLeast(kPulseEuUnits452);
  if (euUnits) Frame(kEuUnitsFrame).setVisible(true);
  if (devfamily::isMarlix233(type) && versionAtLeast(kSlowPulseFilter233)) {
    Frame(kFilterFrame).setVisible(true);
    filterCountsKnown_ = true;
  }
  if (devfamily::isMarlix237(type)) {
    Frame(kFilterFrame).setVisible(true);
    filterCountsKnown_ = true;
    Label(22).setVisible(true);
    TextBox(kFrequencyBox).setVisible(true);
    Label(23).setVisible(true);
  }
  // Parameter 20 is neither read nor written where the device has no EU units.
  if (!euUnits)
    for (int i : {16, 17, 18, 19}) unbindControl(OptionButton(i));
  ui::ComboBox& list = ComboBox(kFilterList);
  for (int i = 0; i < list.ListCount(); ++i) list.setItemData(i, filterCountsKnown_ && i > 0 ? filterCount(list.List(i)) : 0);
}

void frmPulseInput::afterLoad() {
  // The scan period takes digits and one decimal separator of the locale.
  setKeyFilter(kScanPeriodBox, kKeyFilterUnsignedDecimal);
  mLoading = false;
}

void frmPulseInput::updateDerivedControls() {
  if (devfamily::isMarlix237(kivType())) {
    // The form's own device or file decides, not whichever view is active.
    ViewAccess* view = parentView();
    ConfigSource* config = view ? view->Config() : nullptr;
    const qint16 ioPoint = config ? config->IoPointNumber(5, formDef.PointNumber) : -1;
    Frame(kFilterFrame).setVisible(ioPoint >= kFirstFilteredIoPoint);
  }
  selectFilterTime();
}

void frmPulseInput::selectFilterTime() {
  ui::ComboBox& list = ComboBox(kFilterList);
  const QString text = TextBox(kFilterCountBox).Text();
  const double v = std::round(FormFuncs::StringToDouble(text));
  int chosen = -1;
  for (int i = 0; i < list.ListCount(); ++i) {
    if (list.ItemData(i) >= v) {
      chosen = i;
      break;
    }
  }
  selectingFilter_ = true;
  list.setListIndex(chosen);
  selectingFilter_ = false;
}

void frmPulseInput::filterListClicked() {
  if (selectingFilter_ || mLoading) return;
  ui::ComboBox& list = ComboBox(kFilterList);
  const int i = list.ListIndex();
  if (i < 0) return;
  TextBox(kFilterCountBox).setText(QString::number(list.ItemData(i)));
  // A pick is an edit even while a button action runs.
  if (!mDataChanged) {
    mDataChanged = true;
    enableButton(kButtonApply, true);
  }
}

void frmPulseInput::mirrorParameter12(int from) {
  if (mirroring_) return;
  const int to = from == kRolloverBox ? kDeadbandBox : kRolloverBox;
  const QString text = TextBox(from).Text();
  if (TextBox(to).Text() == text) return;
  mirroring_ = true;
  TextBox(to).setText(text);
  mirroring_ = false;
}

void frmPulseInput::optionClicked(int index) {
  switch (index) {
    case 4:
    case 5:
      // The maximum rollover: the deadband is the one to edit.
      setEditable(TextBox(kRolloverBox), false);
      setEditable(TextBox(kDeadbandBox), true);
      break;
    case 6:
      setEditable(TextBox(kRolloverBox), true);
      setEditable(TextBox(kDeadbandBox), false);
      break;
    default: break;
  }
}
