// The device clock: the date and time of a view's device (or configuration
// file) from its clock point (136 on the flagship family, 12 on the other
// types), set from a calendar and a time picker or to the PC's time with
// "Today", refreshed by auto scan with the read-clock request, and the
// device's daylight saving rules with the current start and end, on the
// device types and protocol versions that have them. The clock is never
// written as parameters: the save sends the set-clock request first (the
// form engine asks the clock step the form declares and reads the hidden date
// and time labels), then
// the changed daylight saving parameters.
#pragma once

#include "formkit/point_form.h"

#include <QDate>
#include <QTime>
#include <optional>

class MonthView;
namespace ui {
class DatePicker;
}

class frmKIVClock : public PointForm {
 public:
  frmKIVClock();

  // The date or time was edited: the engine's save sends the clock.
  bool mTimeChanged() const { return mTimeChanged_; }

  // The fill step: the shown date and time, the calendar, the time picker
  // and the daylight saving controls from what the last read put into the
  // hidden labels and holders.
  void SetFormData();

  // Whether the daylight saving tab is shown on device type t at protocol version v.
  static bool showsDst(qint16 t, const QString& v);
  // A date from the clock's numbers by the program's date rules (two-digit
  // years, carry-over into neighbouring months and years); none when it cannot be built.
  static std::optional<QDate> buildDate(double year, double month, double day);
  // The time of day from hours, minutes and seconds with carry-over.
  static QTime buildTime(double hours, double minutes, double seconds);
  // "hh:nn:ss AM/PM".
  static QString timeText(const QTime& time);
  // A current DST start or end holder as "mm/dd/yyyy hh:mm:ss AM/PM".
  static QString dstDateText(const QString& secondsSince1970);

  // The controls the tests and the handlers reach.
  MonthView& MonthView1() const;
  ui::DatePicker& DTPicker1() const;
  ui::CommandButton& cmdToday() const;

  // The handlers.
  void calendarSelChange();
  void todayClick();
  void pickerChange();
  void dstListClick(int index);
  void pointListClick(int index) override { dstListClick(index); }

  bool dateIsFallback() const { return mDateFallback_; }
  bool dstEdited() const { return mDstEdited_; }

 protected:
  void beforeLoad() override;
  void afterLoad() override;
  void updateDerivedControls() override { SetFormData(); }
  void optionClicked(int index) override;
  bool marksChange(int) const override { return false; }
  void scanLock(bool scanning) override;
  bool acceptButton(int index) override;
  void afterSaveStep(int button, bool saved) override;
  void resetFlags() override;

 private:
  void build();
  bool newClock() const;
  // Auto scan's read: the clock itself, by the read-clock request.
  void readClock();
  void SetTimeChanged();
  void ShowCurrentDst();
  void ReadCurrentDst();
  void enableEditors(bool enabled);
  void fillHourList();
  // The fill step's parts: each runs on its own, a failed one reported and the next run.
  void fillStep(const std::function<void()>& step);
  void fillDstLists();
  void fallBackToFirstDate();
  QDate dateRead();
  QTime timeRead();
  void showDateAndTime(const QDate& date, const QTime& time);

  bool mTimeChanged_ = false;
  bool mDstEdited_ = false;
  // The date shown is the 1970 fallback of a date the device did not give:
  // only a date the person picks may then go to the device.
  bool mDateFallback_ = false;
  bool inFill_ = false;  // the fill step sets the lists from their holders
  int mDay = 0, mMonth = 0, mYear = 0;
};
