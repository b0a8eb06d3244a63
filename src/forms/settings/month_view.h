// ui control MonthView: a month calendar on which the person picks a date.
// SelChange is raised when the person picks another date (also with the
// keyboard), not when code sets one.
#pragma once

#include "ui/control.h"

#include <QDate>
#include <functional>

class QCalendarWidget;

class MonthView : public ui::Control {
 public:
  explicit MonthView(QWidget* parent);

  QDate Value() const;
  // Shows and selects `date` without SelChange.
  void setValue(const QDate& date);
  int Day() const { return Value().day(); }
  int Month() const { return Value().month(); }
  int Year() const { return Value().year(); }

  // The person picked another date.
  std::function<void()> SelChange;

  QCalendarWidget* calendar() const { return calendar_; }

 private:
  QCalendarWidget* calendar_;
  bool setting_ = false;
};
