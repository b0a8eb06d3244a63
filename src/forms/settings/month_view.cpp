// The month calendar control on a QCalendarWidget.
#include "forms/settings/month_view.h"

#include <QCalendarWidget>

// Wraps a QCalendarWidget as a control and passes its selectionChanged signal on as SelChange,
// except while setValue holds setting_ true.
MonthView::MonthView(QWidget* parent) : Control(ui::ControlKind::DatePicker, new QCalendarWidget(parent)) {
  calendar_ = static_cast<QCalendarWidget*>(widget());
  calendar_->setGridVisible(true);
  calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  QObject::connect(calendar_, &QCalendarWidget::selectionChanged, connections(), [this] {
    if (!setting_) raise("SelChange", SelChange);
  });
}

QDate MonthView::Value() const { return calendar_->selectedDate(); }

void MonthView::setValue(const QDate& date) {
  // selectionChanged fires inside setSelectedDate itself, so the flag must be up before that call
  // and down after it.
  setting_ = true;
  calendar_->setSelectedDate(date);
  calendar_->setCurrentPage(date.year(), date.month());
  setting_ = false;
}
