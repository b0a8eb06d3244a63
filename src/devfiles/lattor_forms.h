// The Lattor application forms: the district regulator's (device type 12)
// regulator loop, link to the low-pressure point and holiday calendar, and
// the low-pressure point's (device type 13) links to its regulators and its
// low-pressure control. Each is a point form of one point type opened from
// the Meter menu on point 1, modal, on a device or a configuration file; the
// opener gives it the write level of its menu item.
#pragma once

class QDateTimeEdit;
class QEvent;
class QObject;

#include <QDate>
#include <QPointer>

#include <functional>
#include <vector>

#include "formkit/form_kit.h"
#include "formkit/point_form.h"

// What the five forms share: no auto scan, no Copy or Paste, the tag in
// TextBox(0), the point-list's folding of clicks and the refused close while
// an exchange runs (the kit's).
class LattorForm : public PointForm {
 public:
  LattorForm(const QString& name, const QString& caption, qint16 pointType, bool pointList);

 protected:
  // Every option click and edit marks the form changed; the kit does it.
  // A text box whose value is a point reference: its "..." opens the TLP
  // selector on `list`; a new choice marks the form changed.
  void pickInto(int box, int list);
  // The kit's row of buttons, whose Cancel checks no box before it closes.
  void finishForm();
  // A form whose values could not be read says so as it closes.
  void loadFailed() override;
};

// "Regulator Control": point type 35 of the regulator, its adaptive
// parameters (36) on the Adaptive page.
class frmDR_RegulatorControl : public LattorForm {
 public:
  // The "..." buttons beside the I/O definition boxes 31 to 35.
  static constexpr int kFirstPickerButton = 6;
  static constexpr int kFirstPickerBox = 31;
  // The TLP pick lists of the I/O definitions.
  static constexpr int kInputList = 18;
  static constexpr int kAnalogOutputList = 20;
  static constexpr int kDiscreteOutputList = 21;

  frmDR_RegulatorControl();
  // The pick list the "..." of box `box` (31 to 35) opens, as the output type now shown asks.
  int pickListOf(int box) const;

 protected:
  void ownButtonClicked(int index) override;
  void optionClicked(int index) override;
  void updateDerivedControls() override;

 private:
  void layOutOutput();
  void layOutFeedback();
};

// "Communications with the LPP": point type 34 of the regulator.
class frmDR_CommWithLPP : public LattorForm {
 public:
  frmDR_CommWithLPP();

 protected:
  void updateDerivedControls() override;
};

// "Holiday Dates": thirty holidays of point type 37, holidays 1 to 15 on
// point 1 and 16 to 30 on point 2. The name is edited in its box, the date
// in the date picker beside it; the day, month and year boxes behind the
// picker are bound and never shown. Delete on a picker clears its date (the
// device's day, month and year 0). A blank picker starts from today: its
// first step gives today's date, the digits typed into it give the typed
// date, and its calendar opens on today.
class frmDR_HolidayDates : public LattorForm {
 public:
  static constexpr int kHolidays = 30;
  frmDR_HolidayDates();
  // The pickers' and calendars' event hooks go first: no event of a widget
  // taken down after this form reaches the form.
  ~frmDR_HolidayDates() override;

  ui::DatePicker& DTPicker(int index) const { return control<ui::DatePicker>(QStringLiteral("DTPicker"), index); }
  // The boxes of holiday n (1 to 30).
  static int nameBox(int holiday);
  static int monthBox(int holiday);
  static int dayBox(int holiday);
  static int yearBox(int holiday);
  static int pickerOf(int holiday);
  // True when the picker shows no date (the stored one is none a picker can show).
  bool pickerBlank(int holiday) const;

 protected:
  void updateDerivedControls() override;

 private:
  void showHolidayDates();
  void dtPickerChange(int index);
  bool pickerEvent(int holiday, QDateTimeEdit* edit, QObject* watched, QEvent* event);
  void clearHoliday(int holiday);
  void startFromToday(int holiday, bool write);
  // A picker shows dates from 1 January 1990 to 31 December 2099; the day
  // before the first is its blank.
  static QDate blankDate() { return QDate(1989, 12, 31); }
  static QDate lastDate() { return QDate(2099, 12, 31); }
  static QDate todayInRange();
  // Hooks `handler` into `watched`'s events for as long as this form lives.
  void hookEvents(QObject* watched, std::function<bool(QObject*, QEvent*)> handler);
  bool showing_ = false;
  std::vector<QPointer<QObject>> hooks_;
};

// "Communications with the DR": point type 32 of the low-pressure point, one
// point a regulator, with a point list.
class frmLPP_CommWithDR : public LattorForm {
 public:
  frmLPP_CommWithDR();

 protected:
  void updateDerivedControls() override;
};

// "Low Pressure Control": point type 33 of the low-pressure point.
class frmLPP_LowPressureControl : public LattorForm {
 public:
  static constexpr int kPickerButton = 6;
  static constexpr int kInputList = 18;
  frmLPP_LowPressureControl();

 protected:
  void ownButtonClicked(int index) override;
  void updateDerivedControls() override;
};
