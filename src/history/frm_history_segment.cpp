// The history segment form: its rows by device type, series and protocol
// version, the archive space of the sizes entered, the buttons, and the
// reconnect or file update after a saved change of sizes.
#include "history/frm_history_segment.h"
#include "runtime/line_break.h"
#include "formkit/control_arrays.h"

#include "app/clock.h"
#include "device/cls_kiv.h"
#include "device/history_requests.h"
#include "dictionary/device_identity.h"
#include "dictionary/form_funcs_values.h"
#include "formkit/common_handlers.h"
#include "formkit/form_data.h"
#include "formkit/form_services.h"
#include "history/history_wait_box.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/version_text.h"
#include "ui/controls.h"
#include "ui/interaction.h"
#include "ui/list_controls.h"
#include "ui/mouse_pointer.h"
#include "history/window_ids.h"
#include "formkit/write_failure.h"

#include <QGridLayout>
#include <QLineEdit>
#include <algorithm>
#include <cmath>

namespace {

// The firmware from which each device type shows a feature of this form.
const QString kLoggingList960 = QStringLiteral("2.02");
const QString kUserWeighting960 = QStringLiteral("3.60");
const QString kUserWeighting960L = QStringLiteral("1.30");
const QString kLoggingListPv4400 = QStringLiteral("1.10");

// Yellow and red as the controls' RGB colour codes (0x00BBGGRR).
constexpr quint32 kColorYellow = 0x0000FFFF;
constexpr quint32 kColorRedBack = 0x000000FF;

using rt::kCrLf;
using controlarray::kTextBox;
using controlarray::kComboBox;
using controlarray::kCheckBox;
const QString& kButton = controlarray::kCommandButton;
using controlarray::kLabel;

// Rows 0 to 10 take labels 17 to 27. Labels 28 to 34 belong to headings and totals, so segment 11
// goes on at 35 and segment 12 at 36.
int rowLabel(int s) { return s <= 10 ? 17 + s : s == 11 ? 35 : 36; }

// The ampersand marks the access key. A two-digit number has it before its second digit: 12 gives
// "1&2".
QString rowCaptionOf(int s) {
  if (s == 0) return QStringLiteral("&General");
  const QString n = QString::number(s);
  return s <= 9 ? QStringLiteral("&") + n : n.left(1) + QStringLiteral("&") + n.mid(1);
}

// Parameter `parameter` of segment s's point of point type 124.
ControlBinding pointTag(int parameter, int s) { return ControlBinding::parameter(124, parameter, s + 1); }
// Its bits under `mask` (a list's index merged into them).
ControlBinding pointTag(int parameter, int s, int mask, int value) {
  return ControlBinding::bits(124, parameter, mask, value, s + 1);
}

// The number a box holds; 0 for an empty or non-numeric text.
double numberIn(const ui::TextBox& box) { return FormFuncs::StringToDouble(box.Text().trimmed()); }

// The grid columns of the rows.
enum Column {
  // The order is the order on screen. addTotals relies on the tag lying left of the space column
  // and on the Now column being the last one.
  kColSegment,
  kColTag,
  kColPoints,
  kColMinute,
  kColPeriodic,
  kColDaily,
  kColSpace,
  kColSampleRate,
  kColContractHour,
  kColLogging,
  kColWeight,
  kColPick,
  kColNow,
};
// Grid rows 0 to 2 hold the headings, so segment s lies in row 3 + s and the totals follow the
// last segment.
constexpr int kHeaderRows = 3;

}  // namespace

// 124 is the point type that the bindings of this form use as well; segment s is its point s + 1.
frmHistorySegment::frmHistorySegment() : HistoryForm(win::frmHistorySegment.toString(), 124) {
  setCaption(QStringLiteral("History Segment Configuration"));
  buildRows();
  addHistoryButtons();
  wireStandardEvents();
}

// The accessors look a control up by its array and index, so the bare numbers in this file are
// positions within one array: box 9 and label 9 are different controls.
ui::TextBox& frmHistorySegment::TextBox(int index) const { return control<ui::TextBox>(kTextBox, index); }
ui::ComboBox& frmHistorySegment::ComboBox(int index) const { return control<ui::ComboBox>(kComboBox, index); }
ui::CheckBox& frmHistorySegment::CheckBox(int index) const { return control<ui::CheckBox>(kCheckBox, index); }
ui::CommandButton& frmHistorySegment::cmdButton(int index) const { return control<ui::CommandButton>(kButton, index); }
ui::Label& frmHistorySegment::Label(int index) const { return control<ui::Label>(kLabel, index); }

void frmHistorySegment::buildRows() {
  QWidget* holder = fillFrame(beginFrame(controlarray::kFrame, 0));
  auto* grid = new QGridLayout(holder);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(2);

  const int digits = fontMetrics().horizontalAdvance(QStringLiteral("0000000"));
  addColumnHeaders(*grid);
  // Sized before the rows are made, because addSegmentRow assigns to the elements by index.
  loggingListTags_.assign(kMaxSegments, ControlBinding::none());
  loggingCheckTags_.assign(kMaxSegments, ControlBinding::none());
  // Each segment's row, made left to right so that Tab walks along it.
  for (int s = 0; s < kMaxSegments; ++s) addSegmentRow(*grid, s, digits);
  addTotals(*grid, digits);

  // General History's count as stored, and its free space: read, never shown.
  ui::TextBox& stored = add<ui::TextBox>(kTextBox, kStoredGeneralPointsBox);
  // The stored count needs a box of its own: the visible one has no binding and is rewritten by
  // CalculateSpace. For a configuration file cmdButtonClick copies the computed count back into
  // this box before the save.
  bindControl(stored, ControlBinding::parameter(124, 1, 1));
  stored.setVisible(false);
  ui::TextBox& free = add<ui::TextBox>(kTextBox, kFreeSpaceBox);
  bindControl(free, ControlBinding::parameter(124, 10, 1));
  free.setVisible(false);
  end();
}

// The label indices matter outside this method: ShowLoggingList hides label 9, ShowUserWeighting
// labels 37 and 38. Headings are aligned to the bottom and end in row 2, so a heading of one line
// stands directly above its column.
void frmHistorySegment::addColumnHeaders(QGridLayout& grid) {
  auto label = [&](int index, const QString& caption, int row, int col, Qt::Alignment align = Qt::AlignHCenter) {
    ui::Label& l = add<ui::Label>(kLabel, index);
    l.setCaption(caption);
    l.label()->setAlignment(align | Qt::AlignBottom);
    grid.addWidget(l.widget(), row, col, align | Qt::AlignBottom);
    return &l;
  };
  // The column headers, their last line on the row above the segments.
  label(1, QStringLiteral("Segment"), 2, kColSegment);
  label(0, QStringLiteral("Tag"), 2, kColTag);
  label(14, QStringLiteral("Number"), 1, kColPoints);
  label(2, QStringLiteral("of Points"), 2, kColPoints);
  label(29, QStringLiteral("Minute"), 1, kColMinute);
  label(28, QStringLiteral("Entries"), 2, kColMinute);
  label(13, QStringLiteral("Periodic"), 1, kColPeriodic);
  label(3, QStringLiteral("Entries"), 2, kColPeriodic);
  label(12, QStringLiteral("Daily"), 1, kColDaily);
  label(4, QStringLiteral("Entries"), 2, kColDaily);
  label(31, QStringLiteral("Space"), 1, kColSpace);
  label(32, QStringLiteral("Allocated"), 2, kColSpace);
  label(16, QStringLiteral("Periodic"), 0, kColSampleRate);
  label(11, QStringLiteral("Sample"), 1, kColSampleRate);
  label(5, QStringLiteral("Rate"), 2, kColSampleRate);
  label(10, QStringLiteral("Contract"), 1, kColContractHour);
  label(6, QStringLiteral("Hour"), 2, kColContractHour);
  label(9, QStringLiteral("Enable"), 1, kColLogging);
  label(7, QStringLiteral("Logging"), 2, kColLogging);
  label(37, QStringLiteral("User Flow"), 1, kColWeight, Qt::AlignHCenter);
  label(38, QStringLiteral("Weight"), 2, kColWeight, Qt::AlignHCenter);
  label(15, QStringLiteral("Force End"), 1, kColNow);
  label(8, QStringLiteral("of Day"), 2, kColNow);
}

// Builds the row with every control it may need, whatever the device; the setup methods later hide
// or lock what does not apply. The two logging controls share one grid cell for that reason.
void frmHistorySegment::addSegmentRow(QGridLayout& grid, int s, int digits) {
  static const char* const kRates[] = {"1", "2", "3", "4", "5", "6", "10", "12", "15", "20", "30", "60"};
  const int row = kHeaderRows + s;
  ui::Label& name = add<ui::Label>(kLabel, rowLabel(s));
  name.setCaption(rowCaptionOf(s));
  grid.addWidget(name.widget(), row, kColSegment);

  auto box = [&](int index, const ControlBinding& tag, int col, int width, bool editable) -> ui::TextBox& {
    ui::TextBox& b = add<ui::TextBox>(kTextBox, index);
    bindControl(b, tag);
    b.widget()->setFixedWidth(width);
    if (editable) makeEditable(b);
    else makeDisplayOnly(b);
    grid.addWidget(b.widget(), row, col);
    return b;
  };
  ui::TextBox& tag = box(tagBox(s), pointTag(0, s), kColTag, fontMetrics().horizontalAdvance(QStringLiteral("MMMMMMMMMM")), true);
  tag.setMaxLength(10);
  // General History's count gets no binding and no editing, because CalculateSpace computes it as
  // the points the other segments leave over.
  ui::TextBox& points = box(pointsBox(s), s == 0 ? ControlBinding::none() : pointTag(1, s), kColPoints, digits, s != 0);
  (void)points;
  // A constant for display: CalculateSpace adds kMinuteEntries itself and does not read this box.
  box(minuteBox(s), ControlBinding::none(), kColMinute, digits, false).setText(QString::number(kMinuteEntries));
  box(periodicBox(s), pointTag(3, s), kColPeriodic, digits, true);
  box(dailyBox(s), pointTag(4, s), kColDaily, digits, true);
  ui::TextBox& space = box(spaceBox(s), ControlBinding::none(), kColSpace, digits + digits / 3, false);
  if (space.lineEdit()) space.lineEdit()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  auto list = [&](int index, const ControlBinding& tagText, int col) -> ui::ComboBox& {
    ui::ComboBox& c = add<ui::ComboBox>(kComboBox, index, ui::ComboStyle::DropdownList);
    bindControl(c, tagText);
    grid.addWidget(c.widget(), row, col);
    return c;
  };
  ui::ComboBox& rate = list(sampleRateList(s), pointTag(7, s, 255, 1), kColSampleRate);
  for (const char* r : kRates) rate.AddItem(QString::fromLatin1(r));
  ui::ComboBox& hour = list(contractHourList(s), pointTag(8, s, 255, 1), kColContractHour);
  for (int h = 0; h <= 23; ++h) hour.AddItem(QString::number(h));
  // Kept in the vector besides being bound, because ShowLoggingList takes the binding away and has
  // to be able to give it back.
  loggingListTags_[static_cast<size_t>(s)] = pointTag(9, s, 255, 2);
  ui::ComboBox& logging = list(loggingList(s), loggingListTags_[static_cast<size_t>(s)], kColLogging);
  const char* const kLogging[] = {"Disable", "Enable", "User"};
  for (int i = 0; i < 3; ++i) {
    logging.AddItem(QString::fromLatin1(kLogging[i]));
    logging.setItemData(i, i);
  }
  loggingCheckTags_[static_cast<size_t>(s)] = pointTag(9, s);
  ui::CheckBox& check = add<ui::CheckBox>(kCheckBox, loggingCheck(s));
  bindControl(check, loggingCheckTags_[static_cast<size_t>(s)]);
  grid.addWidget(check.widget(), row, kColLogging, Qt::AlignHCenter);
  check.GotFocus = [&check] { check.widget()->setBackgroundRole(QPalette::Highlight); check.widget()->setAutoFillBackground(true); };
  check.LostFocus = [&check] { check.widget()->setAutoFillBackground(false); };

  // Display only, since the text names a picked parameter; it changes through the "..." button
  // beside it.
  ui::TextBox& weight = box(weightBox(s), pointTag(13, s), kColWeight,
                            fontMetrics().horizontalAdvance(QStringLiteral("Undefined 000")), false);
  (void)weight;
  ui::CommandButton& pick = add<ui::CommandButton>(kButton, pickButton(s));
  pick.setCaption(QStringLiteral("..."));
  pick.widget()->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
  grid.addWidget(pick.widget(), row, kColPick);
  ui::CommandButton& now = add<ui::CommandButton>(kButton, nowButton(s));
  now.setCaption(QStringLiteral("Now"));
  grid.addWidget(now.widget(), row, kColNow);

  // Typing into a segment's boxes changes the segments (values the form sets itself do not).
  for (ui::TextBox* b : {&tag, &points, &TextBox(periodicBox(s)), &TextBox(dailyBox(s))})
    b->Change = [this] {
      // Also set by a new tag, not by sizes alone. Once saved, the flag leads unloadStep to the
      // reconnect or the file update, so values set by code must not raise it.
      if (!busy() && !filling()) mSegmentsChanged = true;
    };
  for (ui::ComboBox* c : {&rate, &hour, &logging})
    if (c->Index() != 0) c->Click = [this] { MarkDataChanged(); };
}

void frmHistorySegment::addTotals(QGridLayout& grid, int digits) {
  // The totals under the rows, in the column of the space allocated.
  const int totals = kHeaderRows + kMaxSegments;
  auto totalRow = [&](int labelIndex, const QString& caption, int boxIndex, int row) {
    ui::Label& l = add<ui::Label>(kLabel, labelIndex);
    l.setCaption(caption);
    // The caption spans columns 1 to 5, from the tag up to the column before the space, and is
    // right-aligned so that it ends beside its number.
    grid.addWidget(l.widget(), row, kColTag, 1, kColSpace - kColTag, Qt::AlignRight | Qt::AlignVCenter);
    ui::TextBox& b = add<ui::TextBox>(kTextBox, boxIndex);
    makeDisplayOnly(b);
    b.widget()->setFixedWidth(digits + digits / 3);
    if (b.lineEdit()) b.lineEdit()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid.addWidget(b.widget(), row, kColSpace);
  };
  totalRow(34, QStringLiteral("Available Space"), kTotalSpaceBox, totals);
  totalRow(30, QStringLiteral("-  Total Space Allocated"), kAllocatedBox, totals + 1);
  totalRow(33, QStringLiteral("= Available Space to Allocate"), kAvailableBox, totals + 2);
  // Spare width goes to an empty column right of the Now buttons, which keeps the rows together at
  // the left.
  grid.setColumnStretch(kColNow + 1, 1);
}

// --- opening -------------------------------------------------------------------------------

int frmHistorySegment::shownSegments() const { return std::clamp<int>(mNumSegments, 0, kMaxSegments); }

// Segments 11 and 12 need a series 1 device besides being reported. The answer depends on
// mNumSegments and seriesOne_, so both must be set before the visibility methods ask.
bool frmHistorySegment::segmentShown(int s) const { return s < shownSegments() && (s <= 10 || seriesOne_); }

bool frmHistorySegment::online() const { return parentView() && parentView()->ViewType() == kViewOnline; }

// Resets the state, counts the segments, adapts the controls to the device type and then shows the
// point. The count comes before the setup because segmentShown works from it.
void frmHistorySegment::ShowTheForm(qint16 iPointNumber, qint16 Mode) {
  ui::setScreenMousePointer(ui::MousePointer::Hourglass);
  busy_ = true;
  // unloadStep acts when both flags are set, so a leftover from an earlier showing would cause a
  // reconnect without a change.
  mSegmentsChanged = false;
  mDataSaved = false;
  ViewAccess* view = parentView();
  ConfigSource* config = view ? view->Config() : nullptr;
  if (!config) {
    // Pointer and busy state are put back before the form unloads. With both change flags cleared
    // above, unloadStep returns without doing anything.
    ui::setScreenMousePointer(ui::MousePointer::Default);
    busy_ = false;
    Unload();
    return;
  }
  // The segments of the form's own view, not of whichever view is active.
  mNumSegments = config->NumPoints(124, true);
  if (mNumSegments > kMaxSegments)
    ui::msgBox(QStringLiteral("The device reports ") + QString::number(mNumSegments) +
                   QStringLiteral(" history segments; this form shows the first ") + QString::number(kMaxSegments) +
                   QStringLiteral("."),
               ui::Buttons::OK, ui::Icon::Information);
  switch (view->KivType()) {
    case 6: SetupFor960(); break;
    case 11: SetupForPV4400(); break;
    case 15: SetupFor960L(); break;
    default: break;
  }
  // Comes after the setup, which decides which logging control carries the binding and which rows
  // are visible.
  ShowBound(124, iPointNumber, Mode, false);
}

// Online the sizes stay open and the Now buttons work; for any other view the buttons are disabled
// and the sizes locked.
void frmHistorySegment::SetupForViewType() {
  const bool device = online();
  for (int s = 0; s < kMaxSegments; ++s) cmdButton(nowButton(s)).setEnabled(device);
  if (device) return;
  // The sizes of General History and segments 1 to 10 are the device's to
  // change; a file keeps them as they were saved.
  for (int i = 22; i <= 54; ++i) {
    // Boxes 22 to 54 are 33 boxes, three sizes for each of the eleven segments 0 to 10.
    makeDisplayOnly(TextBox(i));
    TextBox(i).setEnabled(false);
  }
  for (int i = 0; i <= 10; ++i) ComboBox(i).setEnabled(false);
}

void frmHistorySegment::SetupForSeries() {
  ConfigDataStore* data = parentView() ? parentView()->ConfigData() : nullptr;
  const auto* identity = data ? data->as<DeviceIdentity>() : nullptr;
  // Without configuration data or an identity the device counts as not series 1, so segments 11
  // and 12 stay hidden. Set before the loop and before the logging and weighting methods, which
  // ask segmentShown too.
  seriesOne_ = identity && identity->KivSeries() == 1;
  for (int s = 0; s < kMaxSegments; ++s) {
    const bool shown = segmentShown(s);
    Label(rowLabel(s)).setVisible(shown);
    for (int i : {tagBox(s), pointsBox(s), minuteBox(s), periodicBox(s), dailyBox(s), spaceBox(s)})
      TextBox(i).setVisible(shown);
    ComboBox(sampleRateList(s)).setVisible(shown);
    ComboBox(contractHourList(s)).setVisible(shown);
    cmdButton(nowButton(s)).setVisible(shown);
  }
  // CalculateSpace reads this figure back from the box as the space to share out, so it must be
  // there before the first calculation.
  TextBox(kTotalSpaceBox).setText(QString::number(kAvailableSpace));
}

// List and check box stand for the same parameter 9. The one not in use loses its binding as well
// as its visibility, so that a hidden control does not carry a second value for the parameter.
void frmHistorySegment::ShowLoggingList(bool useList) {
  // With the list the heading reads just "Logging"; "Enable" above it fits the check box.
  Label(9).setVisible(!useList);
  for (int s = 0; s < kMaxSegments; ++s) {
    const bool shown = segmentShown(s);
    ui::ComboBox& list = ComboBox(loggingList(s));
    ui::CheckBox& check = CheckBox(loggingCheck(s));
    list.setVisible(useList && shown);
    bindControl(list, useList ? loggingListTags_[static_cast<size_t>(s)] : ControlBinding::none());
    check.setVisible(!useList && shown);
    bindControl(check, useList ? ControlBinding::none() : loggingCheckTags_[static_cast<size_t>(s)]);
  }
}

void frmHistorySegment::ShowUserWeighting(bool show) {
  Label(37).setVisible(show);
  Label(38).setVisible(show);
  for (int s = 0; s < kMaxSegments; ++s) {
    const bool shown = show && segmentShown(s);
    TextBox(weightBox(s)).setVisible(shown);
    cmdButton(pickButton(s)).setVisible(shown);
    // Enabling follows the device's version, not the row, so a button in a hidden row is enabled
    // too but cannot be seen.
    cmdButton(pickButton(s)).setEnabled(show);
  }
}

// Two thresholds apply: a protocol version of 3.00 passes 2.02 and gets the logging list, but
// stays below 3.60 and shows no user weighting. SetupForSeries has to run before the two Show
// methods, which need its seriesOne_.
void frmHistorySegment::SetupFor960() {
  SetupForViewType();
  SetupForSeries();
  const QString version = parentView()->ConfigData()->KivProtocolVersion;
  ShowLoggingList(rt::versionAtLeast(version, kLoggingList960));
  ShowUserWeighting(rt::versionAtLeast(version, kUserWeighting960));
}

// The logging list does not depend on the version here; the weighting starts at 1.30.
void frmHistorySegment::SetupFor960L() {
  SetupForViewType();
  SetupForSeries();
  ShowLoggingList(true);
  ShowUserWeighting(rt::versionAtLeast(parentView()->ConfigData()->KivProtocolVersion, kUserWeighting960L));
}

// One threshold decides two things: from 1.10 on the logging list replaces the check box and
// segments 1 and 2 are locked. Below it both segments stay editable. User weighting is hidden at
// every version.
void frmHistorySegment::SetupForPV4400() {
  SetupForViewType();
  SetupForSeries();
  const bool later = rt::versionAtLeast(parentView()->ConfigData()->KivProtocolVersion, kLoggingListPv4400);
  ShowLoggingList(later);
  ShowUserWeighting(false);
  // Has to follow SetupForViewType, which enables the Now buttons online and would open those of
  // segments 1 and 2 again.
  if (later) FixSegmentsOneAndTwo();
}

// Segments 1 and 2 of a later PV4400 are the device's own: shown, not edited.
void frmHistorySegment::FixSegmentsOneAndTwo() {
  for (int s : {1, 2}) {
    // The tag box is not among these, so the two segments can still be renamed.
    for (int i : {pointsBox(s), periodicBox(s), dailyBox(s)}) makeDisplayOnly(TextBox(i));
    for (int i : {sampleRateList(s), contractHourList(s), loggingList(s)}) {
      ComboBox(i).setEnabled(false);
      // Taken out of the Tab order as well, so that Tab passes over the locked controls.
      ComboBox(i).setTabStop(false);
    }
    cmdButton(nowButton(s)).setEnabled(false);
    cmdButton(nowButton(s)).setTabStop(false);
  }
}

// --- the space ---------------------------------------------------------------------------

bool frmHistorySegment::CalculateSpace() {
  const int n = shownSegments();
  if (n == 0) return true;
  // Zero means the total is not known yet. It is then the stored General History count plus the
  // counts of the other segments, and stays fixed while the user edits: stored 100 with segments
  // of 50 and 30 gives 180.
  if (mTotalPoints == 0) {
    TextBox(22).setText(TextBox(kStoredGeneralPointsBox).Text());
    double total = 0;
    for (int s = 0; s < n; ++s) total += numberIn(TextBox(pointsBox(s)));
    // Clamped before the cast, because converting a double outside the range of the integer type
    // is undefined.
    mTotalPoints = static_cast<qint32>(std::clamp(total, 0.0, 2147483647.0));
  }
  double configured = 0;
  // Starts at 1: General History is the remainder, not an entry. With a total of 180, raising 50
  // to 70 beside 30 configures 100 and leaves it 80.
  for (int s = 1; s < n; ++s) configured += numberIn(TextBox(pointsBox(s)));
  // Points that no configurable segment takes stay in General History. More
  // points than the total leave General History no count that could be: its
  // count and the sums that take it stay empty until the entries fit.
  const bool tooMany = mTotalPoints < configured;
  // Exactly the total is still allowed and leaves General History 0 points; with a total of 180,
  // 181 configured points are too many.
  TextBox(22).setText(tooMany ? QString() : QString::number(static_cast<qint64>(mTotalPoints - configured)));

  // Sums in 64 bits: no count a box can hold overflows them.
  qint64 allocated = 0;
  // Without a valid count General History is left out here, and its space box is emptied below.
  for (int s = tooMany ? 1 : 0; s < n; ++s) {
    const double entries =
        std::nearbyint(kMinuteEntries + numberIn(TextBox(periodicBox(s))) + numberIn(TextBox(dailyBox(s))));
    // One is added to the points, so 4 points with 1000 entries take 5 x 1000 = 5000, and a
    // segment without points still takes its entries once.
    const double space = (numberIn(TextBox(pointsBox(s))) + 1) * entries;
    // The bound lies below 2^53, where a double still holds whole numbers exactly, and far enough
    // below the 64-bit limit for the rows to be summed.
    const qint64 whole = static_cast<qint64>(std::clamp(space, -9.0e15, 9.0e15));
    TextBox(spaceBox(s)).setText(QString::number(whole));
    allocated += whole;
  }
  const qint64 available = static_cast<qint64>(numberIn(TextBox(kTotalSpaceBox))) - allocated;
  if (tooMany) {
    TextBox(spaceBox(0)).setText(QString());
    TextBox(kAllocatedBox).setText(QString());
    TextBox(kAvailableBox).setText(QString());
    // Clears a yellow or red left by an earlier calculation, which would otherwise colour an empty
    // box.
    TextBox(kAvailableBox).setBackColor(ui::kColorButtonFace);
  } else {
    TextBox(kAllocatedBox).setText(QString::number(allocated));
    TextBox(kAvailableBox).setText(QString::number(available));
  }

  if (tooMany) {
    ui::msgBox(QStringLiteral("The total number of history points cannot be greater than ") +
                   QString::number(mTotalPoints) + QStringLiteral(".") + kCrLf + QStringLiteral("Please adjust your entries."),
               ui::Buttons::OK, ui::Icon::Warning);
    // False makes validateTextBox refuse the entry; the boxes were already updated above, so the
    // message appears over the new figures.
    return false;
  }
  if (available < 0 && online()) {
    // The device decides at write time whether General History has the points.
    TextBox(kAvailableBox).setBackColor(kColorYellow);
    // A shortage online is shown but accepted, and Apply warns about it once more. In other views
    // the same shortage turns the box red and is refused.
    return true;
  }
  if (available < 0) {
    TextBox(kAvailableBox).setBackColor(kColorRedBack);
    ui::msgBox(QStringLiteral("Available space to allocate has been exceeded.") + kCrLf +
                   QStringLiteral("Please adjust your entries."),
               ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  TextBox(kAvailableBox).setBackColor(ui::kColorButtonFace);
  return true;
}

// Forgets the total so that CalculateSpace derives it from the values now in the boxes. Needed
// when values were loaded anew; after a mere edit it would take the edited counts as the new
// total.
void frmHistorySegment::RefreshTotals() {
  mTotalPoints = 0;
  CalculateSpace();
}

void frmHistorySegment::updateDerivedControls() { RefreshTotals(); }

// --- editing --------------------------------------------------------------------------------

void frmHistorySegment::MarkDataChanged() {
  // Clicks raised while the form fills its controls or handles a button are not the user's edits.
  if (busy() || filling()) return;
  mSegmentsChanged = true;
  SetDataChanged();
}

bool frmHistorySegment::marksChange(int index) const {
  // The computed boxes change with the sizes, never by the user.
  if ((index >= 55 && index <= 70) || index == 72 || index == 78) return false;
  return !busy();
}

void frmHistorySegment::checkBoxClicked(int) { MarkDataChanged(); }

void frmHistorySegment::pointListClick(int) { MarkDataChanged(); }

namespace {

bool isSizeBox(int i) {
  // The run from 22 to 54 is the one SetupForViewType locks; the six single indices are size boxes
  // outside that run.
  return (i >= 22 && i <= 54) || i == 73 || i == 74 || i == 76 || i == 79 || i == 80 || i == 82;
}

}  // namespace

// True means the entry is refused. The general check comes first, so CalculateSpace does not run
// on an entry that check has already turned down.
bool frmHistorySegment::validateTextBox(ui::TextBox& box) {
  const int i = box.Index();
  if (!isSizeBox(i)) return false;
  if (Common::ValidateTextBox(box, formDef)) return true;
  // The meaning is reversed here: CalculateSpace returns true when the sizes fit, which is false,
  // no objection, for the caller.
  if (CalculateSpace()) return false;
  // The refused entry is selected whole, so that typing replaces it.
  box.setSelStart(0);
  box.setSelLength(static_cast<int>(box.Text().size()));
  return true;
}

// --- buttons --------------------------------------------------------------------------------

void frmHistorySegment::cmdButtonClick(int index) {
  // Message boxes and doEvents let further clicks in while one is handled; they end here.
  if (busy_) return;
  // The form may be destroyed while a dialog or an event runs. The reference then tests false, and
  // no member may be touched after that.
  ui::FormRef<frmHistorySegment> self(this);
  busy_ = true;
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  auto finish = [&](bool close) {
    // Waiting events run while busy_ is still set, so clicks made during the work are dropped
    // instead of starting a second round.
    app::doEvents();
    if (!self) return;
    busy_ = false;
    ui::setMousePointer(*this, ui::MousePointer::Default);
    if (close) Unload();
  };
  // The offset from the first button is the segment, which requires the indices of the buttons to
  // be consecutive; the Now buttons below work the same way.
  if (index >= pickButton(0) && index <= pickButton(kMaxSegments - 1)) {
    pickWeighting(index - pickButton(0));
    if (self) finish(false);
    return;
  }
  if (index >= nowButton(0) && index <= nowButton(kMaxSegments - 1)) {
    forceEndOfDay(index - nowButton(0));
    if (self) finish(false);
    return;
  }
  if (index != kButtonOK && index != kButtonCancel && index != kButtonApply && index != kButtonUpdate) {
    finish(false);
    return;
  }
  // Whether to write: Apply always does, Cancel does not, and OK and Update leave it to
  // savingChangesFirst.
  bool decision = false;
  if (index == kButtonApply) {
    decision = true;
    // A notice, not a refusal: with -500 in the box the message appears and the write still goes
    // ahead.
    if (FormFuncs::StringToDouble(TextBox(kAvailableBox).Text()) < 0)
      ui::msgBox(QStringLiteral("Available space to allocate may have been exceeded.") + kCrLf +
                     QStringLiteral("Changes will be made only if a sufficient number of ") + kCrLf +
                     QStringLiteral("unused points are available in General History."),
                 ui::Buttons::OK, ui::Icon::Information);
  } else if (index != kButtonCancel) {
    decision = savingChangesFirst();
  }
  if (!self) return;
  // Keeps the texts set from here on from counting as edits, until the refresh below is done.
  filling_ = true;
  // A file keeps General History's count as the form computed it; a device keeps its own.
  if (decision && parentView() && parentView()->ViewType() == kViewConfigFile960)
    TextBox(kStoredGeneralPointsBox).setText(TextBox(22).Text());
  // Goes into the call as the decision and is read afterwards as the outcome, so it is kept apart
  // from `decision`.
  bool saved = decision;
  bool failed = false;
  const bool close = Common::Common_cmdButton_Click(*this, formDef, static_cast<qint16>(index), saved, false, &failed);
  if (!self) return;
  if (failed)
    ui::msgBox(QStringLiteral("Write history segment configuration FAILED."), ui::Buttons::OK, ui::Icon::Warning);
  // Only a save that went through leads to the reconnect or the file update.
  if (saved && !failed) mDataSaved = true;
  // No refresh after a failed write, nor when the form is about to close.
  if (!close && !failed) UpdateFormControls();
  // Cleared before finish, which may unload the form.
  filling_ = false;
  finish(close);
}

// Runs inside cmdButtonClick with busy_ set, where MarkDataChanged would return at once. It
// therefore marks the data changed and enables Apply itself, and leaves mSegmentsChanged alone, so
// that a new weighting alone causes no reconnect.
void frmHistorySegment::pickWeighting(int segment) {
  if (mReadOnly || !parentView()) return;
  ui::TextBox& box = TextBox(weightBox(segment));
  const QString picked = FormServices::PromptForTLP(parentView(), box.Text(), -5, false, false);
  // The same text back means there is nothing to change, and Apply stays as it was.
  if (picked == box.Text()) return;
  filling_ = true;
  box.setText(picked);
  filling_ = false;
  // A weighting is no change of the segments' layout.
  mDataChanged = true;
  cmdButton(kButtonApply).setEnabled(true);
}

void frmHistorySegment::forceEndOfDay(int segment) {
  if (!online()) return;
  // The write level holds here as well as on the button.
  if (mReadOnly) return;
  const ui::Answer answer =
      ui::msgBox(QStringLiteral("Do you want to force end of day ") + kCrLf +
                     QStringLiteral("for history points in segment ") + QString::number(segment) + QStringLiteral("?"),
                 ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Confirm"));
  if (answer != ui::Answer::Yes) return;
  // Looked up again after the question, because events run while it is open and the view may be
  // gone.
  ConfigSource* config = parentView() ? parentView()->Config() : nullptr;
  if (!config) return;
  // Writes a single byte of 1 to parameter 11 of the segment's point; segment 0, General History,
  // is point 1.
  const ParameterList list{
      {{124, static_cast<qint16>(segment + 1), 11}, ParameterValue(ValueType::ofCode(kDataTypeUINT8, 1), qint64{1})}};
  // Starts as a failure; 0 alone counts as success.
  qint16 result = -1;
  try {
    result = FormFuncs::tellWriteFailure(config->WriteValues(list));
  } catch (const rt::Error& e) {
    // A thrown error is reported here and ends the method, so the FAILED message does not follow
    // it.
    ui::reportError(Name() + QStringLiteral(":ForceEndOfDay Error "), e);
    return;
  }
  if (result != 0)
    ui::msgBox(QStringLiteral("Force end of day for segment ") + QString::number(segment) + QStringLiteral(" FAILED."),
               ui::Buttons::OK, ui::Icon::Warning);
}

// --- closing --------------------------------------------------------------------------------

void frmHistorySegment::unloadStep() {
  // Needs both a change of the segments and a save that went through. The flags outlast the click,
  // so closing with Cancel after a successful Apply still brings the reconnect or the update.
  if (!mSegmentsChanged || !mDataSaved || !parentView()) return;
  ViewAccess& view = *parentView();
  if (view.ViewType() == kViewOnline) {
    // The device's history layout changed: the view reads the device afresh.
    clsKiv* kiv = view.as<clsKiv>();
    bool ok = false;
    try {
      // A view that is not a clsKiv leaves `ok` false and gets the same message as a failed
      // reconnect.
      ok = kiv && kiv->Reconnect(view);
    } catch (const rt::Error& e) {
      ui::reportError(Name() + QStringLiteral(":Reconnect Error "), e);
      return;
    }
    if (!ok)
      ui::msgBox(QStringLiteral("Reconnecting to the device after the history segment change FAILED."),
                 ui::Buttons::OK, ui::Icon::Warning);
  } else if (view.ViewType() == kViewConfigFile960) {
    UpdateConfigFileSegments();
  }
}

// Hands the saved counts to the configuration file. An error is reported and goes no further, so
// that the form can finish closing.
void frmHistorySegment::UpdateConfigFileSegments() {
  ViewAccess* view = parentView();
  if (!view || view->ViewType() != kViewConfigFile960) return;
  // Hidden first, so that the wait box does not stand over a form that is already closing.
  Hide();
  HistoryWaitBox wait(QStringLiteral("Please wait while Configuration File is updated.") + kCrLf);
  try {
    std::vector<qint16> counts;
    // Element s is the count of segment s, General History first, so the order must stay that of
    // the rows.
    for (int s = 0; s < shownSegments(); ++s) counts.push_back(rt::cInt(numberIn(TextBox(pointsBox(s)))));
    auto* file = view->as<HistorySegmentCounts>();
    // Thrown into the catch below, so that a view without this service is reported like a failed
    // update.
    if (!file) throw rt::Error(rt::kObjectDoesNotSupport);
    file->UpdateSegmentNumPoints(counts);
  } catch (const rt::Error& e) {
    // Closed before the report, so that the wait message is gone while the error is shown.
    wait.close();
    ui::reportError(Name() + QStringLiteral(":UpdateConfigFileSegments Error "), e);
  }
}
