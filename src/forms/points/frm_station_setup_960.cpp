// The flagship station setup form: binding table, gates by device type,
// version and series, the computed totals, the locks that follow options and
// the contract hour shared with the station's history segment.
#include "forms/points/frm_station_setup_960.h"
#include "formkit/control_arrays.h"

#include "dictionary/config_source.h"
#include "dictionary/form_funcs_values.h"
#include "formkit/form_utils.h"
#include "dictionary/device_families.h"
#include "shell/registry.h"
#include "ui/interaction.h"
#include "forms/shared_windows.h"
#include "forms/window_ids.h"
#include "formkit/write_failure.h"

#include <QLineEdit>
#include <QPalette>
#include <cmath>

namespace {

constexpr qint16 kSegmentPointType = 124;
constexpr qint16 kSegmentContractHour = 8;
constexpr qint16 kBaseDensityOption = 67;
// The composition boxes the total mole % adds up, and the heavy gas distribution's.
constexpr int kFirstComponentBox = 6;
// Twenty boxes, 6 to 25, one for each caption in kComponents. The second column's loop and both
// uses of the total run to this bound, so a component added to the table needs this number raised
// with it.
constexpr int kLastComponentBox = 25;
// Argon's box lies outside the 6 to 25 run, so the sum and the LostFocus wiring each name it
// separately.
constexpr int kArgonBox = 50;
constexpr int kFirstHeavyBox = 45;
constexpr int kLastHeavyBox = 49;
constexpr int kValueWidth = 1300;
// The information notice of the station setup (its screen function).
constexpr qint16 kUnitsNoticeTopic = 28;

// The later firmware's features, from the protocol version of each type.
constexpr devfamily::FlagshipFeature kMassAlarming{"1.52", devfamily::kFromFirst, devfamily::kFromFirst};
constexpr devfamily::FlagshipFeature kBarUnits{"3.10", "2.11", devfamily::kFromFirst};
constexpr devfamily::FlagshipFeature kAga2013{"3.60", devfamily::kNever, "1.30"};

const QString kContractHourNotice =
    QStringLiteral("The Contract Hour for the Station is the same as the Contract Hour for the selected History "
                   "Segment.  \nChanging the value here will result in changing the value for the History Segment.");

// A total above 100 shows white on red; otherwise the display-only colours.
void markOverHundred(ui::TextBox& box, double total) {
  // Strictly above: a total of exactly 100 keeps the ordinary colours. Both colours are set on
  // each call, so a total corrected back to 100 or less loses its red again.
  const bool over = total > 100.0;
  box.setBackColor(over ? ui::kColorRed : ui::kColorButtonFace);
  if (QLineEdit* line = box.lineEdit()) {
    QPalette p = line->palette();
    p.setColor(QPalette::Text, over ? QColor(Qt::white) : line->style() ? QPalette().color(QPalette::WindowText)
                                                                          : QColor(Qt::black));
    line->setPalette(p);
  }
}

}  // namespace

bool frmStationSetup_960::showsMassAlarming(qint16 kivType, const QString& version) {
  return devfamily::hasFeature(kMassAlarming, kivType, version);
}

bool frmStationSetup_960::showsBarUnits(qint16 kivType, const QString& version) {
  return devfamily::hasFeature(kBarUnits, kivType, version);
}

bool frmStationSetup_960::showsAga2013(qint16 kivType, const QString& version) {
  return devfamily::hasFeature(kAga2013, kivType, version);
}

// The pages come first because wireListsAndTotals looks up lists and boxes that they create. The
// afterButton hook leads to afterButtonStep, which handles a refused contract hour and a change of
// units.
frmStationSetup_960::frmStationSetup_960()
    : PointForm(win::frmStationSetup_960.toString(), QStringLiteral("Station Setup"), 112,
                {.tagBoxIndex = 0, .autoScan = false, .afterButton = [this](int) { afterButtonStep(); }}) {
  pointSelector(QStringLiteral("Station :"));
  buildGeneralPage();
  buildGasQualityPage();
  buildAdvancedPage();
  buildAlarmsPage();
  finish();
  wireListsAndTotals();
}

// --- the pages -------------------------------------------------------------------------

void frmStationSetup_960::buildGeneralPage() {
  beginPage(QStringLiteral("General"));
  // The segment rows and the alarm row keep their captions beside their fields.
  borderless(beginFrame(controlarray::kFrame, 26));
  addComboBox(controlarray::kComboBox, kSegmentList, bindingOf(Bits{12, 255, 2}), QStringLiteral("History Segment :"))
      .setWidth(2 * kValueWidth);
  // Unbound, because the hour is a parameter of the history segment's point and not of the
  // station. The shared load and save pass it by: readHistorySegmentInfo reads it and
  // saveContractHour writes it.
  ui::ComboBox& hours = addComboBox(controlarray::kComboBox, kContractHourList, ControlBinding::none(),
                                    QStringLiteral("Contract Hour :"));
  // Entry h stands at index h, so the list index is used directly as the hour elsewhere, and -1
  // means no hour. Another order or a first blank entry would break takeContractHour and
  // showSegmentContractHour.
  for (int h = 0; h <= 23; ++h) {
    hours.AddItem(QString::number(h));
    hours.setItemData(h, h);
  }
  end();
  beginRow();
  // The button index and the stored value are independent: button 10 stands fourth and stores 3,
  // button 30 stands fifth and stores 4. beforeLoad shows or hides those two by index, so
  // renumbering a button means changing it there too.
  optionColumn(0, QStringLiteral("Calculation Standard "),
               {{23, "Gas, AGA3-1992 / AGA7-2006 / AGA11-2003", {1, 255, 0}},
                {22, "Gas, ISO5167-1998 / ISO9951-1993 / ISO10790-2003", {1, 255, 1}},
                {7, "Liquid, ISO5167-2003 / API12-1995 / ISO10790-2003", {1, 255, 2}},
                {10, "Gas, ISO5167-2003 / ISO9951-1993 / ISO10790-2003", {1, 255, 3}},
                {30, "Gas, AGA3-2013 / AGA7-2006 / AGA11-2003", {1, 255, 4}}});
  optionColumn(1, QStringLiteral("Calculation Edition"), {{24, "1992", {2, 255, 0}}, {31, "2012", {2, 255, 1}}});
  end();
  buildStationValues();
  borderless(beginFrame(controlarray::kFrame, 27));
  // Parameter 8 is shown twice, here as a plain value and in box 37 through the active alarms
  // binding. Both are display only.
  box(42, 8, "Acti&ve Alarms :", kDisplay).setWidth(kValueWidth);
  sameRow();
  box(37, Bind::activeAlarms(8), QString(), kDisplay).setWidth(3 * kValueWidth);
  end();
  endPage();
}

void frmStationSetup_960::buildStationValues() {
  // The station values in three columns: rates, today's and yesterday's.
  struct Value {
    int box;
    int parameter;
    const char* caption;
    int label;
    int unit;
  };
  // One row of the table is one column of the frame. A label of -1 means that the value has no
  // unit caption, as with Zs and Zb, and its unit number is then not used.
  static constexpr Value kValues[3][4] = {
      {{1, 53, "Flow Rate :", 13, 911}, {3, 54, "Energy Rate :", 14, 913}, {52, 63, "Mass Rate :", 62, 924},
       {39, 59, "Zs :", -1, 0}},
      {{4, 55, "Flow Today :", 15, 916}, {38, 57, "Energy Today :", 16, 917}, {53, 64, "Mass Today :", 69, 925},
       {40, 60, "Zb :", -1, 0}},
      {{5, 56, "Flow Yesterday :", 18, 916}, {2, 58, "Energy Yesterday :", 19, 917},
       {54, 65, "Mass Yesterday :", 71, 925}, {41, 61, "Base Density :", 17, 915}},
  };
  beginFrame(controlarray::kFrame, 2, QStringLiteral("Station Values"));
  beginRow();
  for (int column = 0; column < 3; ++column) {
    borderless(beginFrame(controlarray::kFrame, 21 + column));
    for (const Value& v : kValues[column]) {
      box(v.box, v.parameter, QString::fromLatin1(v.caption), kDisplay).setWidth(kValueWidth);
      if (v.label >= 0) unitCaption(v.label, v.unit);
    }
    end();
  }
  end();
  end();
}

void frmStationSetup_960::buildGasQualityPage() {
  beginPage(QStringLiteral("Gas Quality"));
  static constexpr const char* kComponents[] = {
      "Nitrogen :", "CO2 :",    "Methane :", "Ethane :", "Propane :", "n-Butane :", "i-Butane :",
      "n-Pentane :", "i-Pentane :", "Hexane :", "Heptane :", "Octane :", "Nonane :", "Decane :",
      "H2S :",      "Water :",  "Helium :",  "Oxygen :", "CO :",      "Hydrogen :"};
  // Three columns: the first half of the composition, the rest with its total, the gas options.
  constexpr int kComponentsInFirstColumn = 11;
  beginRow();
  borderless(beginFrame(controlarray::kFrame, 18));
  // Box 6 + i holds parameter 26 + i under caption i. This column takes i = 0 to 10, boxes 6 to 16
  // and parameters 26 to 36; the next takes i = 11 to 19, boxes 17 to 25 and parameters 37 to 45.
  // The order of the captions therefore decides which parameter each one names.
  for (int i = 0; i < kComponentsInFirstColumn; ++i)
    box(kFirstComponentBox + i, 26 + i, QString::fromLatin1(kComponents[i])).setWidth(kValueWidth);
  end();
  borderless(beginFrame(controlarray::kFrame, 19));
  for (int i = kComponentsInFirstColumn; i <= kLastComponentBox - kFirstComponentBox; ++i)
    box(kFirstComponentBox + i, 26 + i, QString::fromLatin1(kComponents[i])).setWidth(kValueWidth);
  box(44, 47, "Hexane+ :").setWidth(kValueWidth);
  box(kArgonBox, 62, "Argon :").setWidth(kValueWidth);
  // The binding names no parameter: updateTotalMolePercent fills this box from the composition
  // boxes.
  box(kTotalMolePercentBox, Bind(), "Total Mole % :", kDisplay).setWidth(kValueWidth);
  end();
  borderless(beginFrame(controlarray::kFrame, 20));
  checks(3, QStringLiteral("Heavy Gas Option"), {{2, "Enter Hexane+", 46}});
  options(4, QStringLiteral("Normalization Type"),
          {{2, "Methane Adjust", {25, 255, 0}}, {3, "Full Normalization", {25, 255, 1}}});
  options(5, QStringLiteral("Heating Value Basis"),
          {{4, "Dry", {21, 255, 0}}, {5, "Wet", {21, 255, 1}}, {6, "As Deliv", {21, 255, 2}}});
  beginFrame(controlarray::kFrame, 7, QStringLiteral("Heating Value"));
  box(27, 22, QString());
  unitCaption(12, 904);
  end();
  options(8, QStringLiteral("Gas Quality"), {{20, "Constant", {24, 255, 0}}, {21, "Live", {24, 255, 1}}});
  beginFrame(controlarray::kFrame, 6, QStringLiteral("Specific Gravity"));
  box(28, 23, QString());
  end();
  beginFrame(controlarray::kFrame, 16, QStringLiteral("Base Density Option"));
  addOptions({{28, "Enter Specific Gravity", {kBaseDensityOption, 255, 0}}});
  sameRow();
  // This box and box 28 of frame 6 both stand for parameter 23. beforeLoad shows one of the two
  // frames by device type and binds only the box in that frame.
  box(56, 23, QString());
  addOptions({{29, "Enter Molecular Weight", {kBaseDensityOption, 255, 1}}});
  sameRow();
  box(55, 68, QString());
  end();
  end();
  end();
  endPage();
}

void frmStationSetup_960::buildAdvancedPage() {
  beginPage(QStringLiteral("Advanced"));
  // Two columns: the methods and options, the base conditions with the heavy gas distribution.
  beginRow();
  borderless(beginFrame(controlarray::kFrame, 24));
  options(9, QStringLiteral("&FPV Method"),
          {{11, "Detailed", {3, 255, 0}}, {12, "Gross1", {3, 255, 1}}, {13, "Gross2", {3, 255, 2}},
           {8, "User", {3, 255, 3}}});
  options(10, QStringLiteral("U&nits"),
          {{14, "US", {4, 255, 0}}, {15, "Metric (kPa)", {4, 255, 1}}, {25, "Metric (bar)", {4, 255, 2}}});
  options(11, QStringLiteral("At&mospheric Pressure"), {{16, "Calculate", {15, 255, 0}}, {17, "Enter", {15, 255, 1}}});
  sameRow();
  box(29, 16, QString());
  unitCaption(45, 907);
  options(12, QStringLiteral("Local Gravi&tational Acceleration"),
          {{18, "Calculate", {17, 255, 0}}, {19, "Enter", {17, 255, 1}}});
  sameRow();
  box(30, 18, QString());
  unitCaption(46, 906);
  end();
  borderless(beginFrame(controlarray::kFrame, 25));
  box(31, 13, "&Base Pressure :");
  unitCaption(48, 907);
  box(32, 14, "Base &Temperature :");
  unitCaption(50, 903);
  box(33, 19, "&Elevation :");
  unitCaption(52, 908);
  box(34, 20, "&Latitude :");
  unitCaption(54, 909);
  beginFrame(controlarray::kFrame, 13, QStringLiteral("Heavy Gas Distribution (C6+)"));
  box(48, 48, "% Hexane :").setWidth(kValueWidth);
  box(47, 49, "% Heptane :").setWidth(kValueWidth);
  box(46, 50, "% Octane :").setWidth(kValueWidth);
  box(45, 51, "% Nonane :").setWidth(kValueWidth);
  box(49, 52, "% Decane :").setWidth(kValueWidth);
  // Like the total mole %, this is computed on the form, by updateHeavyGasTotal from boxes 45 to
  // 49.
  box(kHeavyGasTotalBox, Bind(), "Total % :", kDisplay).setWidth(kValueWidth);
  end();
  options(15, QStringLiteral("Maintenance Lock"), {{27, "Locked", {66, 255, 0}}, {26, "Unlocked", {66, 255, 1}}});
  end();
  end();
  endPage();
}

void frmStationSetup_960::buildAlarmsPage() {
  beginPage(QStringLiteral("Alarms"));
  // The limits and the deadband below start with unit 911. Choosing button 9 moves their captions
  // to the mass unit, and buttons 0 and 1 move them back; see retagAlarmUnits.
  options(14, QStringLiteral("Alar&ming"),
          {{0, "Disabled", {5, 255, 0}}, {1, "Alarm on Volume/Day", {5, 255, 1}}, {9, "Alarm on Mass/Day", {5, 255, 2}}});
  box(36, 10, "Hi&gh Alarm :");
  unitCaption(67, 911);
  box(35, 9, "Lo&w Alarm :");
  unitCaption(65, 911);
  box(43, 11, "Alarm Deadband :");
  unitCaption(21, 911);
  checks(17, QStringLiteral("RB&X"), {{0, "On Alarm Set", 7}, {1, "On Alarm Clear", 6}});
  endPage();
}

// The segment and contract hour lists' clicks and the totals kept while the person types.
void frmStationSetup_960::wireListsAndTotals() {
  // Clicks are ignored while the form fills and while the program itself refills a list under
  // settingHour_. Without these tests, opening the form would mark it as edited and show the
  // contract hour notice.
  ComboBox(kSegmentList).Click = [this] {
    if (filling() || settingHour_) return;
    showSegmentContractHour();
    SetDataChanged();
  };
  ComboBox(kContractHourList).Click = [this] {
    if (filling() || settingHour_) return;
    ui::msgBox(kContractHourNotice, ui::Buttons::OK, ui::Icon::Information);
    takeContractHour();
    SetDataChanged();
  };
  // The total follows when the focus leaves a box, not at each key, so a half-typed number never
  // enters the sum.
  for (int i = kFirstComponentBox; i <= kLastComponentBox; ++i) TextBox(i).LostFocus = [this] { updateTotalMolePercent(); };
  TextBox(kArgonBox).LostFocus = [this] { updateTotalMolePercent(); };
  for (int i = kFirstHeavyBox; i <= kLastHeavyBox; ++i) TextBox(i).LostFocus = [this] { updateHeavyGasTotal(); };
}

// Fits the form to the device type, version and series before values are read. Visibility and
// binding are set separately, and both are set in either direction at each call, because the same
// form may have been fitted to another device before.
void frmStationSetup_960::beforeLoad() {
  const qint16 t = kivType();
  const QString v = protocolVersion();
  const bool mass = showsMassAlarming(t, v);
  OptionButton(9).setVisible(mass);
  OptionButton(1).setCaption(mass ? QStringLiteral("Alarm on Volume/Day") : QStringLiteral("Enabled"));
  OptionButton(10).setVisible(showsIso2003Gas(kivSeries()));
  OptionButton(25).setVisible(showsBarUnits(t, v));
  Frame(15).setVisible(hasMaintenanceLock(t));
  Frame(16).setVisible(hasBaseDensityOption(t));
  Frame(6).setVisible(!hasBaseDensityOption(t));
  const bool aga2013 = showsAga2013(t, v);
  OptionButton(30).setVisible(aga2013);
  OptionButton(31).setVisible(aga2013);
  // A hidden frame's box that names a parameter a shown box binds stays unbound,
  // so a stale hidden value never overwrites the edit.
  bindControl(TextBox(28), hasBaseDensityOption(t) ? ControlBinding::none() : bindingOf(Bind(23)));
  bindControl(TextBox(56), hasBaseDensityOption(t) ? bindingOf(Bind(23)) : ControlBinding::none());
  // Parameters the device type lacks are not read.
  for (int i : {26, 27}) bindControl(OptionButton(i), hasMaintenanceLock(t) ? bindingOf(Bits{66, 255, i == 27 ? 0 : 1}) : ControlBinding::none());
  // The expression i - 28 gives 0 for button 28 and 1 for button 29, the same values as in
  // buildGasQualityPage. The two places must agree, since this binding replaces the first one.
  for (int i : {28, 29}) bindControl(OptionButton(i), hasBaseDensityOption(t) ? bindingOf(Bits{kBaseDensityOption, 255, i - 28}) : ControlBinding::none());
  bindControl(TextBox(55), hasBaseDensityOption(t) ? bindingOf(Bind(68)) : ControlBinding::none());
  // A device or file without stations (the PV4400 counts none) has nothing to
  // show: every box would read "#TLP#".
  ConfigSource* config = parentView() ? parentView()->Config() : nullptr;
  // A view without a configuration source counts as having no stations, so it gets the same
  // message and acceptLoad turns the load down.
  hasStations_ = config && config->NumPoints(pointType(), true) > 0;
  if (!hasStations_) {
    ui::msgBox(QStringLiteral("There are no stations on this device."), ui::Buttons::OK, ui::Icon::Information);
    segmentsRead_ = false;
    return;
  }
  segmentsRead_ = readHistorySegmentInfo();
}

// beforeLoad sets both flags afresh each time. It has already told the user about missing stations
// or a failed segment read, so nothing is said here.
bool frmStationSetup_960::acceptLoad() { return hasStations_ && segmentsRead_; }

// Reads the names and contract hours of all history segments in one request. The list holds n
// names first and then n hours, so segment i has its name at i and its hour at n + i: with three
// segments, the second one's hour is entry 4. Points count from 1, the vectors and the list from
// 0. With no segments nothing is read, the list is emptied and the result is still true.
bool frmStationSetup_960::readHistorySegmentInfo() {
  ConfigSource* config = parentView() ? parentView()->Config() : nullptr;
  if (!config) return false;
  const qint16 n = config->NumPoints(kSegmentPointType, true);
  ParameterList list;
  for (qint16 i = 0; i < n; ++i) list.push_back({{kSegmentPointType, static_cast<qint16>(i + 1), 0}, {}});
  for (qint16 i = 0; i < n; ++i) list.push_back({{kSegmentPointType, static_cast<qint16>(i + 1), kSegmentContractHour}, {}});
  if (n > 0 && FormFuncs::tellReadFailure(config->ReadValues(list)) != 0) {
    ui::msgBox(QStringLiteral(" Read History Segment Info - FAILED."), ui::Buttons::OK);
    return false;
  }
  // The vectors are resized only after a successful read, so a failed one leaves the earlier names
  // and hours in place.
  mSegmentName.assign(static_cast<size_t>(n), QString());
  mSavedContractHour.assign(static_cast<size_t>(n), -1);
  for (qint16 i = 0; i < n; ++i) {
    mSegmentName[static_cast<size_t>(i)] = config->ValueText(list[static_cast<size_t>(i)]).trimmed();
    const ParameterValue& read = list[static_cast<size_t>(n + i)].value;
    bool ok = false;
    int hour = -1;
    // A value held as an integer is checked against 0 to 23 before it is narrowed. Any other value
    // is parsed from its text, and a text that is no number leaves ok false.
    if (const qint64* held = read.as<qint64>()) {
      ok = *held >= 0 && *held <= 23;
      if (ok) hour = static_cast<int>(*held);
    } else {
      hour = read.fileRowText().trimmed().toInt(&ok);
    }
    // A segment whose hour cannot be read ("#TLP#" in a file lacking its rows) shows none.
    mSavedContractHour[static_cast<size_t>(i)] = ok && hour >= 0 && hour <= 23 ? hour : -1;
  }
  // Two copies of the hours are kept: mSavedContractHour is what was last read or written,
  // mContractHour what the user wants. saveContractHour writes only where they differ.
  mContractHour = mSavedContractHour;
  // Clearing and refilling the list must not run its Click handler, which would change the hour
  // and mark the form as edited.
  settingHour_ = true;
  ui::ComboBox& segments = ComboBox(kSegmentList);
  segments.Clear();
  for (qint16 i = 0; i < n; ++i) {
    // Inserted at position i, so the list index is the segment's index in both vectors and its
    // point number less one. Segments with equal names stay distinct for that reason.
    segments.AddItem(mSegmentName[static_cast<size_t>(i)], i);
    segments.setItemData(segments.NewIndex(), i);
  }
  settingHour_ = false;
  return true;
}

// Brings the hour list in line with the selected segment. While the form fills, this happens
// silently. After the user picks another segment, the change goes through the hour list's own
// Click, which shows the notice and calls takeContractHour: going from a segment at 6 to one at 9
// tells the user, while going to another one at 6 changes nothing and stays quiet.
void frmStationSetup_960::showSegmentContractHour() {
  const int s = ComboBox(kSegmentList).ListIndex();
  const int hour = s >= 0 && s < static_cast<int>(mContractHour.size()) ? mContractHour[static_cast<size_t>(s)] : -1;
  ui::ComboBox& hours = ComboBox(kContractHourList);
  // No segment or an unreadable hour: the list shows nothing and cannot be changed.
  hours.setEnabled(hour >= 0 && !mReadOnly);
  if (hours.ListIndex() != hour) {
    if (!filling()) {
      // The program's own change of the hour is an edit the user is told about.
      hours.setListIndex(hour);
      return;
    }
    settingHour_ = true;
    hours.setListIndex(hour);
    settingHour_ = false;
  }
}

// Records the segment that the filled form shows and drops an unsaved hour for it. A pending hour,
// one whose write failed, is kept so that the next save can try it again.
void frmStationSetup_960::noteSelectedSegment() {
  mSelectedSegment = ComboBox(kSegmentList).ListIndex();
  if (hourPending_) return;
  if (mSelectedSegment >= 0 && mSelectedSegment < static_cast<int>(mContractHour.size()))
    mContractHour[static_cast<size_t>(mSelectedSegment)] = mSavedContractHour[static_cast<size_t>(mSelectedSegment)];
}

// The hour is taken only for a segment whose own hour could be read; the others keep -1 and are
// never written.
void frmStationSetup_960::takeContractHour() {
  mSelectedSegment = ComboBox(kSegmentList).ListIndex();
  if (mSelectedSegment >= 0 && mSelectedSegment < static_cast<int>(mContractHour.size()) &&
      mSavedContractHour[static_cast<size_t>(mSelectedSegment)] >= 0)
    mContractHour[static_cast<size_t>(mSelectedSegment)] = ComboBox(kContractHourList).ListIndex();
}

// Writes the hour to the selected segment's point, index 2 being point 3. Nothing is sent for a
// read-only form, an unreadable hour or an hour equal to the saved one. After a failed write the
// two copies still differ, so a later save sends the hour again.
void frmStationSetup_960::saveContractHour() {
  if (mReadOnly || mSelectedSegment < 0 || mSelectedSegment >= static_cast<int>(mContractHour.size())) return;
  const size_t s = static_cast<size_t>(mSelectedSegment);
  if (mSavedContractHour[s] < 0 || mContractHour[s] < 0 || mContractHour[s] == mSavedContractHour[s]) return;
  ConfigSource* config = parentView() ? parentView()->Config() : nullptr;
  const ParameterList list{{{kSegmentPointType, static_cast<qint16>(mSelectedSegment + 1), kSegmentContractHour},
                            ParameterValue(ValueType::ofCode(kDataTypeUINT8, 1), qint64{mContractHour[s]})}};
  if (!config || FormFuncs::tellWriteFailure(config->WriteValues(list)) != 0) {
    hourPending_ = true;
    ui::msgBox(QStringLiteral("Save Contract Hour - FAILED."), ui::Buttons::OK);
    return;
  }
  hourPending_ = false;
  mSavedContractHour[s] = mContractHour[s];
  // Once a write succeeds, hours changed for other segments are given up, since only the selected
  // segment belongs to the station.
  for (size_t i = 0; i < mContractHour.size(); ++i)
    if (i != s) mContractHour[i] = mSavedContractHour[i];
}

void frmStationSetup_960::saveBaseDensityOption() {
  if (mReadOnly) return;
  const int value = OptionButton(29).Value() ? 1 : 0;
  ConfigSource* config = parentView() ? parentView()->Config() : nullptr;
  const ParameterList list{{{pointType(), static_cast<qint16>(ComboBox(0).ListIndex() + 1), kBaseDensityOption},
                            ParameterValue(ValueType::ofCode(kDataTypeUINT8, 1), qint64{value})}};
  if (!config || FormFuncs::tellWriteFailure(config->WriteValues(list)) != 0)
    ui::msgBox(QStringLiteral("Save Base Density Option - FAILED."), ui::Buttons::OK);
}

// The result is true in every case: a failed write of the option is reported by
// saveBaseDensityOption but does not hold back the button.
bool frmStationSetup_960::acceptButton(int index) {
  if (index == kButtonApply && devfamily::isKiv960L(kivType()) && mBaseDensityOptionChanged) saveBaseDensityOption();
  return true;
}

void frmStationSetup_960::afterSaveStep(int button, bool saved) {
  (void)button;
  // The segment is written only after the station's own parameters went through, so a failed
  // station save leaves the segment's hour as it was.
  if (saved && !lastSaveFailed()) saveContractHour();
}

void frmStationSetup_960::afterButtonStep() {
  // An hour the device refused is still an edit to save.
  if (hourPending_) SetDataChanged();
  if (!mUnitsChanged) return;
  // The form stays open after a change of units: the notice that the device
  // recalculates its values, then the values read again, once.
  mUnitsChanged = false;
  WindowOpenRequest notice;
  notice.pointNumber = kUnitsNoticeTopic;
  programRegistry().openWindowIfBuilt(formswin::frmInformationBox(), notice);
  // mUnitsChanged is already false at this point. If it were still set, the step that follows this
  // press would show the notice and read the values again.
  cmdButton_Click(kButtonUpdate);
}

void frmStationSetup_960::updateDerivedControls() {
  updateTotalMolePercent();
  setUnitsLabels();
  setHeavyGasEntry();
  updateHeavyGasTotal();
  showSegmentContractHour();
  noteSelectedSegment();
}

// The result equals the value stored by buttons 14, 15 and 25. With none of them chosen it is 2,
// as for button 25.
qint16 frmStationSetup_960::unitsType() const {
  if (OptionButton(14).Value()) return 0;
  if (OptionButton(15).Value()) return 1;
  return 2;
}

void frmStationSetup_960::setUnitsLabels() { FormFuncs::SetUnitsLabels(*this, unitsType(), 0, -1); }

// Adds boxes 6 to 25 and argon; Hexane+ in box 44 is not part of the sum.
void frmStationSetup_960::updateTotalMolePercent() {
  float sum = 0.0F;
  for (int i = kFirstComponentBox; i <= kLastComponentBox; ++i)
    sum += static_cast<float>(FormFuncs::StringToDouble(TextBox(i).Text()));
  sum += static_cast<float>(FormFuncs::StringToDouble(TextBox(kArgonBox).Text()));
  // Rounding to four decimals removes the noise of adding floats. A sum of 100.0000076 becomes
  // 1000000.076, then 1000000, then 100, so a complete composition is not painted red.
  const double rounded = std::round(static_cast<double>(sum) * 10000.0) / 10000.0;
  TextBox(kTotalMolePercentBox).setText(QString::number(rounded, 'g', 10));
  markOverHundred(TextBox(kTotalMolePercentBox), rounded);
}

void frmStationSetup_960::updateHeavyGasTotal() {
  float sum = 0.0F;
  for (int i = kFirstHeavyBox; i <= kLastHeavyBox; ++i)
    sum += static_cast<float>(FormFuncs::StringToDouble(TextBox(i).Text()));
  // "###.00": no leading zero, two decimals.
  QString text = QString::number(static_cast<double>(sum), 'f', 2);
  // A sum of 0.5 shows as ".50" and an empty distribution as ".00"; 99.5 stays "99.50".
  if (text.startsWith(QStringLiteral("0."))) text.remove(0, 1);
  TextBox(kHeavyGasTotalBox).setText(text);
  markOverHundred(TextBox(kHeavyGasTotalBox), sum);
}

// Either Hexane+ or the single heavy gases can be typed, never both. Boxes 15 to 19 are Hexane to
// Decane, entries 9 to 13 of kComponents.
void frmStationSetup_960::setHeavyGasEntry() {
  const bool hexanePlus = CheckBox(2).Value() == 1;
  lockKeepingTabStop(TextBox(44), !hexanePlus);
  for (int i = 15; i <= 19; ++i) lockKeepingTabStop(TextBox(i), hexanePlus);
}

// Gives the high, low and deadband captions another unit parameter: 911 as for the flow rate, or
// 924 as for the mass rate. The captions are written from the bindings, so setUnitsLabels has to
// follow or they would keep the old unit.
void frmStationSetup_960::retagAlarmUnits(int unitParameter) {
  for (int label : {67, 65, 21}) bindControl(Label(label), Bind(unitParameter));
  setUnitsLabels();
}

void frmStationSetup_960::checkBoxClicked(int index) {
  if (index == 2) setHeavyGasEntry();
}

void frmStationSetup_960::optionClicked(int index) {
  mBaseDensityOptionChanged = false;
  switch (index) {
    case 0:
    case 1: retagAlarmUnits(911); break;
    case 9: retagAlarmUnits(924); break;
    case 14:
    case 15:
    case 25:
      setUnitsLabels();
      // Only the user's choice counts as a change of units. Without the test, merely filling the
      // form would bring up the notice and a second read after the next button.
      if (!filling()) mUnitsChanged = true;
      break;
    case 16: lockKeepingTabStop(TextBox(29), true); break;
    case 17: lockKeepingTabStop(TextBox(29), false); break;
    case 18: lockKeepingTabStop(TextBox(30), true); break;
    case 19: lockKeepingTabStop(TextBox(30), false); break;
    case 28:
      mBaseDensityOptionChanged = true;
      // Boxes 55 and 56 are locked in opposition: the chosen base density option opens the field
      // beside it and closes the other.
      lockKeepingTabStop(TextBox(55), true);
      lockKeepingTabStop(TextBox(56), false);
      break;
    case 29:
      mBaseDensityOptionChanged = true;
      lockKeepingTabStop(TextBox(55), false);
      lockKeepingTabStop(TextBox(56), true);
      break;
    default: break;
  }
}
