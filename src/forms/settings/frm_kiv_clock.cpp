// The device clock form: its layout, the fill step, the date and time
// editors, the daylight saving lists and the clock's auto scan.
#include "forms/settings/frm_kiv_clock.h"
#include "formkit/write_failure.h"
#include "formkit/control_arrays.h"
#include "dictionary/read_failed_mark.h"

#include "device/kiv_utility_requests.h"
#include "dictionary/config_source.h"
#include "dictionary/device_families.h"
#include "dictionary/form_funcs_values.h"
#include "forms/settings/month_view.h"
#include "formkit/form_data.h"
#include "formkit/form_utils.h"
#include "runtime/convert.h"
#include "runtime/date_time.h"
#include "runtime/error.h"
#include "runtime/format.h"
#include "runtime/version_text.h"
#include "ui/controls.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "ui/list_controls.h"
#include "ui/tab_strip.h"
#include "forms/window_ids.h"

#include <QDateTimeEdit>
#include <QLocale>
#include <cmath>

namespace {

// The protocol versions from which a device type keeps daylight saving rules.
struct DstGate {
  qint16 kivType;
  const char* version;
};
// A device type that is not in this table gets no daylight saving page.
constexpr DstGate kDstGates[] = {{6, "3.40"}, {10, "1.50"}, {11, "2.30"}, {15, "1.20"}};

using namespace controlarray;
constexpr int kListTwips = 1650;  // each daylight saving list, "Wednesday" and "November" whole
constexpr int kRowCaptionTwips = 900;
const QString& kReadFailed = kTlpReadFailed;

// The holder of each list: hours keep the list position, the others position + 1.
constexpr int kHolderOf[8] = {4, 10, 5, 11, 6, 12, 7, 13};
// Hour "0" at position 0 is stored as 0, while Sunday at position 0 is stored as 1.
int holderOffset(int list) { return list < 2 ? 0 : 1; }

// The number in a text, which must be a number as a whole.
std::optional<double> numberIn(const QString& text) {
  try {
    return rt::cDbl(text);
  } catch (const rt::Error&) {
    return std::nullopt;
  }
}

// The tolerant counterpart of numberIn: a conversion error gives 0 instead of an empty result.
double leading(const QString& text) {
  try {
    return rt::val(text);
  } catch (const rt::Error&) {
    return 0;
  }
}

// In the default rounding mode a half goes to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
double whole(double v) { return std::nearbyint(v); }

// The clock point's parameter on point type 136 for a parameter of point
// type 12 (-1: point type 136 has none, the century).
int newClockParameter(int p) {
  if (p <= 5) return p;
  if (p == 9) return -1;
  if (p == 10) return 8;
  return p - 1;
}

}  // namespace

// The controls are bound to point type 12; the loadPointType lambda switches the load to 136 when
// newClock() holds. Auto scan goes through readClock, and clockEdited tells the shared save steps
// whether the date or time was edited.
frmKIVClock::frmKIVClock()
    : PointForm(win::frmKIVClock.toString(), QStringLiteral("Clock"), 12,
                {.tagBoxIndex = -1,
                 .copyPaste = false,
                 .loadPointType = [this] { return newClock() ? qint16(136) : qint16(12); },
                 .scanRead = [this] { readClock(); },
                 .formSteps = {.clockEdited = [this] { return mTimeChanged_; }}}) {
  showAlso(136);
  build();
}

void frmKIVClock::build() {
  // The hidden date and time labels the save reads, and the century.
  const std::pair<int, int> labels[] = {{0, 4}, {1, 3}, {2, 5}, {3, 2}, {4, 1}, {5, 0}, {7, 9}};
  for (const auto& [index, parameter] : labels) addLabel(kLabel, index, {}, bindingOf(Bind(parameter))).setVisible(false);

  beginFrame(controlarray::kFrame, 0, QStringLiteral("Device Date and Time"));
  for (int i : {0, 1}) makeDisplayOnly(addTextBox(kTextBox, i, {}, i == 0 ? QStringLiteral("Date :") : QStringLiteral("Time :")));
  TextBox(0).setWidth(3600);
  end();

  beginPage(QStringLiteral("Set Date && Time"));
  auto& calendar = add<MonthView>(QStringLiteral("MonthView1"), -1);
  place(calendar);
  calendar.SelChange = [this] { calendarSelChange(); };
  beginRow();
  ui::CommandButton& today = addCommandButton(QStringLiteral("cmdToday"), -1, QStringLiteral("&Today"));
  today.setToolTipText(QStringLiteral("The PC's date and time"));
  today.Click = [this] { todayClick(); };
  ui::DatePicker& picker = addDatePicker(QStringLiteral("DTPicker1"), -1, {}, QStringLiteral("Time :"));
  picker.dateTimeEdit()->setCalendarPopup(false);
  picker.setCustomFormat(QStringLiteral("hh:mm:ss AP"));
  picker.Change = [this] { pickerChange(); };
  end();
  endPage();

  beginPage(QStringLiteral("Daylight Savings Time"));
  // Option 0 writes 1 and option 1 writes 0; optionClicked goes by the option index, not by the
  // value written.
  options(1, QStringLiteral("DST"), {{0, "Enabled", {10, 255, 1}}, {1, "Disabled", {10, 255, 0}}});
  beginFrame(controlarray::kFrame, 2, QStringLiteral("Current DST Configuration"));
  for (int i : {2, 3}) {
    ui::TextBox& current = addTextBox(kTextBox, i, {}, i == 2 ? QStringLiteral("Start :") : QStringLiteral("End :"));
    makeDisplayOnly(current);
    current.setWidth(3000);
  }
  // Boxes 8 and 9 hold the current start and end as seconds since 1970; ShowCurrentDst turns them
  // into the text of boxes 2 and 3.
  box(8, Bind(15), {}, kHidden);
  box(9, Bind(20), {}, kHidden);
  end();
  beginFrame(controlarray::kFrame, 3, QStringLiteral("Set DST Configuration"));
  // Each row's caption takes the same width, so that the lists and their heads stand in columns.
  beginRow();
  addLabel(QStringLiteral("lblRow"), 4, QString()).setWidth(kRowCaptionTwips);
  for (int side = 0; side < 2; ++side)
    addLabel(QStringLiteral("lblColumn"), side, side == 0 ? QStringLiteral("Start") : QStringLiteral("End"))
        .setWidth(kListTwips);
  end();
  const char* rows[] = {"Hour :", "Day :", "Week :", "Month :"};
  const QStringList days{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  const QStringList weeks{"1", "2", "3", "4", "Last Week"};
  QStringList months;
  for (int m = 1; m <= 12; ++m) months << QLocale::c().standaloneMonthName(m);
  for (int r = 0; r < 4; ++r) {
    beginRow();
    addLabel(QStringLiteral("lblRow"), r, QString::fromLatin1(rows[r])).setWidth(kRowCaptionTwips);
    for (int side = 0; side < 2; ++side) {
      ui::ComboBox& list = addComboBox(kComboBox, 2 * r + side);
      const QStringList& items = r == 1 ? days : r == 2 ? weeks : months;
      // The hour row gets no items here, as fillHourList fills it.
      if (r > 0)
        for (const QString& item : items) list.AddItem(item);
      list.setWidth(kListTwips);
      const int index = 2 * r + side;
      if (index > 0) list.Click = [this, index] { dstListClick(index); };
    }
    end();
  }
  fillHourList();
  // For list 5, the end week, this gives box 12 and parameter 11 + 2 + 5 = 18. The start rules
  // take parameters 11 to 14 and the end rules 16 to 19.
  for (int list = 0; list < 8; ++list) box(kHolderOf[list], Bind(11 + list / 2 + (list % 2) * 5), {}, kHidden);
  end();
  endPage();
  finish();
}

// Runs at build time and again in each daylight saving fill, because the shared load uses list 0
// for points. A list of 24 entries is taken to hold the hours already. The list is disabled while
// it is refilled and then gets its former state back.
void frmKIVClock::fillHourList() {
  for (int side = 0; side < 2; ++side) {
    ui::ComboBox& list = ComboBox(side);
    if (list.ListCount() == 24) continue;
    const bool enabled = list.Enabled();
    list.setEnabled(false);
    list.Clear();
    for (int h = 0; h < 24; ++h) list.AddItem(QString::number(h));
    list.setEnabled(enabled);
  }
}

MonthView& frmKIVClock::MonthView1() const { return control<MonthView>(QStringLiteral("MonthView1")); }
ui::DatePicker& frmKIVClock::DTPicker1() const { return control<ui::DatePicker>(QStringLiteral("DTPicker1")); }
ui::CommandButton& frmKIVClock::cmdToday() const { return control<ui::CommandButton>(QStringLiteral("cmdToday")); }

bool frmKIVClock::newClock() const { return devfamily::isFlagship(kivType()); }

// The version decides only for the types in kDstGates: type 6 shows the page from 3.40 on, type 10
// from 1.50.
bool frmKIVClock::showsDst(qint16 t, const QString& v) {
  for (const DstGate& g : kDstGates)
    if (g.kivType == t) return rt::versionAtLeast(v, QString::fromLatin1(g.version));
  return false;
}

// Rounds the three numbers first. A date that comes out invalid gives an empty result, which
// dateRead answers with the fallback date.
std::optional<QDate> frmKIVClock::buildDate(double year, double month, double day) {
  const QDate d = rt::dateSerial(static_cast<int>(whole(year)), static_cast<int>(whole(month)),
                                 static_cast<int>(whole(day)));
  if (!d.isValid()) return std::nullopt;
  return d;
}

// Adds up the seconds and wraps them into one day: 25:00:00 is 90000 seconds and becomes 01:00:00.
QTime frmKIVClock::buildTime(double hours, double minutes, double seconds) {
  const qint64 total = static_cast<qint64>(whole(hours)) * 3600 + static_cast<qint64>(whole(minutes)) * 60 +
                       static_cast<qint64>(whole(seconds));
  // The remainder of a negative number is negative in C++, so a day is added and the remainder
  // taken again: -1 becomes 86399, which is 23:59:59.
  const qint64 ofDay = ((total % 86400) + 86400) % 86400;
  return QTime(0, 0).addSecs(static_cast<int>(ofDay));
}

// Puts the time on a 12-hour clock with two digits per part, independent of the PC's locale. Hour
// 0 reads "12" AM, hour 12 reads "12" PM, and 13:05:09 reads "01:05:09 PM".
QString frmKIVClock::timeText(const QTime& time) {
  const int h = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
  return QStringLiteral("%1:%2:%3 %4")
      .arg(h, 2, 10, QLatin1Char('0'))
      .arg(time.minute(), 2, 10, QLatin1Char('0'))
      .arg(time.second(), 2, 10, QLatin1Char('0'))
      .arg(time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

// A text that is no number counts as 0 seconds, the start of 1970.
QString frmKIVClock::dstDateText(const QString& seconds) {
  double v = numberIn(seconds).value_or(0.0);
  // Limiting the value to the signed 32-bit range keeps the cast to an integer defined for any
  // number in the box.
  v = std::clamp(whole(v), -2147483648.0, 2147483647.0);
  const QDateTime t = rt::dateFromSecondsSince1970(static_cast<qint64>(v));
  return rt::formatDateTime(t, QStringLiteral("mm/dd/yyyy")) + QLatin1Char(' ') + timeText(t.time());
}

// --- opening -------------------------------------------------------------------

void frmKIVClock::resetFlags() {
  mTimeChanged_ = false;
  mDstEdited_ = false;
  mDateFallback_ = false;
}

// Moves the bindings to the flagship's clock before anything is read. For other device types it
// only empties the century label.
void frmKIVClock::beforeLoad() {
  Label(7).setCaption(QString());
  // The flagship family keeps its clock in point type 136, with other numbers and no century.
  const bool flagship = newClock();
  for (ui::Control* c : controls()) {
    const ControlBinding* bound = binding(*c);
    if (!bound || bound->Fault) continue;
    // A binding moved by an earlier load is passed over; otherwise parameter 15, moved to 14,
    // would move on to 13.
    if (bound->Tag.PointType == 136) continue;
    if (!flagship) continue;
    const int p = newClockParameter(bound->Tag.Parameter);
    if (p < 0) {
      // The century label loses its binding, so nothing is read into it and it stays empty as set
      // above.
      unbindControl(*c);
      continue;
    }
    // The same binding (bits and point included) of the flagship's clock.
    ControlBinding moved = *bound;
    moved.Tag.PointType = 136;
    moved.Tag.Parameter = static_cast<qint16>(p);
    bindControl(*c, moved);
  }
}

void frmKIVClock::afterLoad() {
  // A configuration file has no clock to set or scan.
  if (!isOnlineView()) {
    MonthView1().setEnabled(false);
    cmdToday().setEnabled(false);
    DTPicker1().setEnabled(false);
    enableButton(kButtonAutoScan, false);
  }
}

// --- the fill step ---------------------------------------------------------------

void frmKIVClock::fillStep(const std::function<void()>& step) {
  try {
    step();
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":SetFormData Error "), e, ui::Icon::Warning);
  }
}

void frmKIVClock::SetFormData() {
  const bool dst = showsDst(kivType(), protocolVersion());
  // dstListClick ignores calls while the form is busy unless this flag is set. EndOfFill clears it
  // on every way out, an exception included.
  inFill_ = true;
  struct EndOfFill {
    bool& flag;
    ~EndOfFill() { flag = false; }
  } endOfFill{inFill_};
  // Tab 1 is the second page, the daylight saving rules.
  fillStep([&] { SSTab().setTabVisible(1, dst); });
  if (dst) fillStep([&] { fillDstLists(); });
  const QDate date = dateRead();
  const QTime time = timeRead();
  showDateAndTime(date, time);
  // The marks are cleared after the controls are filled, because fillDstLists runs dstListClick,
  // which reports a change like a choice made by hand.
  mTimeChanged_ = false;
  mDataChanged = false;
  enableButton(kButtonApply, false);
  if (mReadOnly) {
    FormFuncs::SetReadOnlyControls(*this);
    MonthView1().setEnabled(false);
    cmdToday().setEnabled(false);
    DTPicker1().setEnabled(false);
  }
}

// Shows the rules read from the device in the lists. The hours have to be in place first, since a
// position is checked against the length of its list.
void frmKIVClock::fillDstLists() {
  fillHourList();
  for (int list = 0; list < 8; ++list) {
    ui::ComboBox& combo = ComboBox(list);
    // A day holder of "3" gives position 2, Tuesday; an hour holder of "3" gives position 3.
    const int position = static_cast<int>(leading(TextBox(kHolderOf[list]).Text())) - holderOffset(list);
    const bool enabled = combo.Enabled();
    combo.setEnabled(false);  // the list's own Click stays out of the fill
    // A value outside the list, such as a day of 0, leaves the list without a selection, and
    // dstListClick then leaves the holder as it was.
    combo.setListIndex(position >= 0 && position < combo.ListCount() ? position : -1);
    combo.setEnabled(enabled);
    // Called directly because the disabled list does not report the new selection. It writes the
    // position back to the holder as a plain number.
    dstListClick(list);
  }
  ShowCurrentDst();
}

// Labels the device left unreadable, or that hold no date, fall back to 1 January 1970.
void frmKIVClock::fallBackToFirstDate() {
  mDateFallback_ = true;
  if (newClock()) {
    Label(2).setCaption(QStringLiteral("1970"));
  } else {
    Label(7).setCaption(QStringLiteral("19"));
    Label(2).setCaption(QStringLiteral("70"));
  }
  Label(0).setCaption(QStringLiteral("1"));
  Label(1).setCaption(QStringLiteral("1"));
}

// Builds the date from the labels. A label marked as failed, a text that is no number or an
// impossible date leads to 1 January 1970 through fallBackToFirstDate, which also rewrites the
// labels.
QDate frmKIVClock::dateRead() {
  mDateFallback_ = false;
  QDate date(1970, 1, 1);
  fillStep([&] {
    if (Label(2).Caption() == kReadFailed || Label(0).Caption() == kReadFailed || Label(1).Caption() == kReadFailed)
      fallBackToFirstDate();
    const auto built = [&]() -> std::optional<QDate> {
      const auto year = numberIn(Label(2).Caption());
      const auto month = numberIn(Label(0).Caption());
      const auto day = numberIn(Label(1).Caption());
      if (!year || !month || !day) return std::nullopt;
      // On the older types a century of 20 and a year of 24 give 2024. On the flagship the century
      // label is empty and the year label holds the whole year.
      return buildDate(leading(Label(7).Caption()) * 100 + *year, *month, *day);
    };
    std::optional<QDate> d = built();
    if (!d) {
      fallBackToFirstDate();
      d = built();
    }
    if (d) date = *d;
  });
  return date;
}

// If one of the three labels failed to read or holds no number, all three are set to 0 and the
// time is midnight, so that no time is mixed from read and missing parts.
QTime frmKIVClock::timeRead() {
  QTime time(0, 0);
  fillStep([&] {
    if (Label(3).Caption() == kReadFailed || Label(4).Caption() == kReadFailed || Label(5).Caption() == kReadFailed)
      for (int i : {3, 4, 5}) Label(i).setCaption(QStringLiteral("0"));
    const auto h = numberIn(Label(3).Caption());
    const auto m = numberIn(Label(4).Caption());
    const auto s = numberIn(Label(5).Caption());
    if (h && m && s) {
      time = buildTime(*h, *m, *s);
    } else {
      for (int i : {3, 4, 5}) Label(i).setCaption(QStringLiteral("0"));
    }
  });
  return time;
}

void frmKIVClock::showDateAndTime(const QDate& date, const QTime& time) {
  fillStep([&] {
    TextBox(0).setText(QLocale().toString(date, QLocale::LongFormat));
    TextBox(1).setText(timeText(time));
  });
  // The calendar shows the date built, and the labels hold it as the
  // set-clock request will send it (the year with its four digits), so that
  // a time set alone never sends a date other than the one shown.
  fillStep([&] {
    MonthView1().setValue(date);
    mYear = date.year();
    mMonth = date.month();
    mDay = date.day();
    Label(2).setCaption(QString::number(mYear));
    Label(0).setCaption(QString::number(mMonth));
    Label(1).setCaption(QString::number(mDay));
  });
  fillStep([&] {
    // The picker shows just the time; the date given with it is a fixed filler that nothing reads
    // back.
    DTPicker1().setValue(QDateTime(QDate(2000, 1, 1), time));
    Label(3).setCaption(QString::number(time.hour()));
    Label(4).setCaption(QString::number(time.minute()));
    Label(5).setCaption(QString::number(time.second()));
  });
}

// --- the date and time ------------------------------------------------------------

void frmKIVClock::calendarSelChange() {
  const QDate d = MonthView1().Value();
  bool changed = false;
  if (d.month() != mMonth) {
    Label(0).setCaption(QString::number(d.month()));
    mMonth = d.month();
    changed = true;
  }
  if (d.day() != mDay) {
    Label(1).setCaption(QString::number(d.day()));
    mDay = d.day();
    changed = true;
  }
  if (d.year() != mYear) {
    Label(2).setCaption(QString::number(d.year()));
    Label(7).setCaption(QString());  // the year label holds the whole year now
    mYear = d.year();
    changed = true;
  }
  if (changed) {
    mDateFallback_ = false;  // a date the person picked
    SetTimeChanged();
  }
}

void frmKIVClock::todayClick() {
  const QDateTime now = QDateTime::currentDateTime();
  MonthView1().setValue(now.date());
  // Run directly so that the labels follow the calendar at once; a second run finds no difference
  // and does nothing.
  calendarSelChange();
  // Today picked while today was shown already still is a date the person chose.
  mDateFallback_ = false;
  DTPicker1().setValue(QDateTime(QDate(2000, 1, 1), now.time()));
  // This marks the clock as edited even when the date did not change, as pickerChange does not
  // compare with the former time.
  pickerChange();
}

void frmKIVClock::pickerChange() {
  const QTime t = DTPicker1().Value().time();
  Label(3).setCaption(QString::number(t.hour()));
  Label(4).setCaption(QString::number(t.minute()));
  Label(5).setCaption(QString::number(t.second()));
  SetTimeChanged();
}

void frmKIVClock::SetTimeChanged() {
  // The picker is also set by readClock during auto scan, and those values must not count as an
  // edit or enable Apply.
  if (mScanMode == 1) return;
  mTimeChanged_ = true;
  mDataChanged = true;
  enableButton(kButtonApply, true);
}

// --- daylight saving -----------------------------------------------------------------

void frmKIVClock::dstListClick(int index) {
  if (index < 0 || index > 7) return;
  // The shared load fills element 0 as a point list while it reads: that is
  // no choice of an hour, and the holder keeps what the device gave.
  if (busy_ && !inFill_) return;
  const int position = ComboBox(index).ListIndex();
  if (position >= 0) TextBox(kHolderOf[index]).setText(QString::number(position + holderOffset(index)));
  mDstEdited_ = true;
  SetDataChanged();
}

// Option 0, Enabled, opens the eight rule lists; the other option locks them.
void frmKIVClock::optionClicked(int index) {
  for (int list = 0; list < 8; ++list) ComboBox(list).setEnabled(index == 0);
}

void frmKIVClock::ShowCurrentDst() {
  try {
    TextBox(2).setText(dstDateText(TextBox(8).Text()));
    TextBox(3).setText(dstDateText(TextBox(9).Text()));
  } catch (const rt::Error& e) {
    ui::msgBox(QStringLiteral("Error # ") + (e.number() >= 0 ? QStringLiteral(" ") : QString()) +
               QString::number(e.number()) + QStringLiteral("\r\n  Generated by ") + Name() +
               QStringLiteral("\r\n  Description: ") + e.description());
  }
}

// Reads just the current start and end again, leaving the rules in the lists alone. The parameters
// are 15 and 20 on point type 12, and 14 and 19 on 136.
void frmKIVClock::ReadCurrentDst() {
  const bool flagship = newClock();
  ParameterList list = parameterList({{static_cast<qint16>(flagship ? 136 : 12), 1, static_cast<qint16>(flagship ? 14 : 15)},
                                      {static_cast<qint16>(flagship ? 136 : 12), 1, static_cast<qint16>(flagship ? 19 : 20)}});
  ViewAccess* view = parentView();
  // The boxes are rewritten only when there is a configuration source and the read reported no
  // failure; otherwise the former start and end stay on show.
  if (view && view->Config() && FormFuncs::tellReadFailure(view->Config()->ReadValues(list)) == 0) {
    TextBox(8).setText(view->Config()->ValueText(list[0]));
    TextBox(9).setText(view->Config()->ValueText(list[1]));
    ShowCurrentDst();
  }
  // Cleared also when the read failed, so the next save does not wait and read again on account of
  // the same edit.
  mDstEdited_ = false;
}

void frmKIVClock::afterSaveStep(int button, bool saved) {
  (void)saved;
  if (button != kButtonApply && button != kButtonUpdate) return;
  // Without an edit of the rules there is nothing to wait for, and device types without the rules
  // skip the read altogether.
  if (!mDstEdited_ || !showsDst(kivType(), protocolVersion())) return;
  // The device puts its new rules into force in its own time: the current start and end are read a second later.
  ui::FormRef<frmKIVClock> self(this);
  FormFuncs::Delay(1000);
  // The form may be closed during the wait, after which no member may be used.
  if (!self) return;
  ReadCurrentDst();
}

// Setting a time sends the date labels along with it. After a fallback those hold 1 January 1970,
// so an edited time is refused until calendarSelChange or todayClick clears the flag. Buttons that
// write no edits pass.
bool frmKIVClock::acceptButton(int index) {
  if (!writesEdits(index) || !mTimeChanged_ || !mDateFallback_) return true;
  ui::msgBox(QStringLiteral("The device's date could not be read. Pick the date in the calendar, or press Today, "
                            "before the clock is set."),
             ui::Buttons::OK, ui::Icon::Warning);
  return false;
}

// --- auto scan -----------------------------------------------------------------------

void frmKIVClock::enableEditors(bool enabled) {
  for (int i : {0, 1}) OptionButton(i).setEnabled(enabled);
  for (int list = 0; list < 8; ++list) ComboBox(list).setEnabled(enabled);
  MonthView1().setEnabled(enabled);
  cmdToday().setEnabled(enabled);
  DTPicker1().setEnabled(enabled);
}

// Locks the editors while the scan runs. At its end a read-only form stays locked, and the edit
// marks are cleared so that Apply starts disabled again.
void frmKIVClock::scanLock(bool scanning) {
  if (scanning) {
    enableEditors(false);
    return;
  }
  if (!mReadOnly) enableEditors(true);
  mTimeChanged_ = false;
  mDataChanged = false;
  enableButton(kButtonApply, false);
}

// One scan step: reads the device clock and shows it in the two text boxes, the picker and the
// time labels.
void frmKIVClock::readClock() {
  ViewAccess* view = parentView();
  if (!view) return;
  ui::FormRef<frmKIVClock> self(this);
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  KivReadWriteSupport::KivClock clock{};
  const qint16 result = KivReadWriteSupport::ReadKivClock(*view, clock);
  // The form may be gone once the read returns, so this test comes before any use of its controls,
  // the mouse pointer included.
  if (!self) return;
  if (result == 0) {
    // The older types report the year within its century.
    if (const auto date = buildDate(clock[5], clock[4], clock[3]))
      TextBox(0).setText(QLocale().toString(*date, QLocale::LongFormat));
    // The clock array runs from the smallest unit up: seconds, minutes, hours, day, month, year.
    const QTime time = buildTime(clock[2], clock[1], clock[0]);
    TextBox(1).setText(timeText(time));
    DTPicker1().setValue(QDateTime(QDate(2000, 1, 1), time));
    Label(3).setCaption(QString::number(time.hour()));
    Label(4).setCaption(QString::number(time.minute()));
    Label(5).setCaption(QString::number(time.second()));
  }
  // Reached after a failed read too, which leaves the last values on show but must still take the
  // hourglass away.
  ui::setMousePointer(*this, ui::MousePointer::Default);
}
