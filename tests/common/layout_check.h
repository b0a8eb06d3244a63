// The layout check of a window as the user sees it: on the page shown, the
// text of every visible label, button, frame, text box, list and drop-down
// list fits it, every control lies inside the control or page that holds
// it, and no two visible controls overlap unless one holds the other. Each
// fault is one line naming the control, so a failing check says what to mend.
#pragma once

#include "ui/control.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/list_width.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <string>
#include <vector>

namespace testui {

namespace layoutdetail {

// The width a text box gives its text: its own width less its frame and margins.
inline int lineEditRoom(const QLineEdit& box) {
  const int chrome = box.sizeHint().width() - 17 * box.fontMetrics().horizontalAdvance(QLatin1Char('x'));
  return box.width() - chrome;
}

// The width a drop-down list gives the text of its item: its edit field's.
inline int comboRoom(const QComboBox& combo) {
  QStyleOptionComboBox opt;
  opt.initFrom(&combo);
  opt.editable = combo.isEditable();
  return combo.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &combo).width();
}

// The fault of a widget whose text does not fit it; empty when it fits.
inline QString textFault(QWidget* w) {
  auto quoted = [](const QString& t) { return QStringLiteral(" \"") + t + QLatin1Char('"'); };
  if (auto* label = qobject_cast<QLabel*>(w)) {
    if (label->text().isEmpty() || label->wordWrap() || !label->pixmap().isNull()) return {};
    if (w->width() < label->sizeHint().width()) return QStringLiteral("cuts its caption") + quoted(label->text());
    return {};
  }
  if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    const QString text = button->text();
    if (text.isEmpty()) return {};
    int needed = button->sizeHint().width();
    auto* push = qobject_cast<QPushButton*>(button);
    if (push && push->minimumWidth() == push->maximumWidth()) {
      // A push button the form gives a width of its own needs its text and
      // the button's margins and frame; the wider size the style prefers
      // for buttons is no need of the caption.
      QStyle* style = push->style();
      needed = push->fontMetrics().size(Qt::TextShowMnemonic, text).width() +
               style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, push) +
               2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, push);
    }
    if (w->width() < needed) return QStringLiteral("cuts its caption") + quoted(text);
    return {};
  }
  if (auto* frame = qobject_cast<QGroupBox*>(w)) {
    if (frame->width() < frame->fontMetrics().horizontalAdvance(frame->title()) + 16)
      return QStringLiteral("cuts its caption") + quoted(frame->title());
    return {};
  }
  if (auto* box = qobject_cast<QLineEdit*>(w)) {
    if (box->echoMode() != QLineEdit::Normal) return {};
    const int room = lineEditRoom(*box);
    if (box->fontMetrics().horizontalAdvance(box->text()) > room) return QStringLiteral("cuts its text") + quoted(box->text());
    // A box that takes a long text (a description, a modem's commands) shows
    // as many characters as it takes; shorter boxes are held to their text.
    const int most = box->maxLength();
    if (most >= ui::kLongTextLength && most < 256 && box->fontMetrics().averageCharWidth() * most > room)
      return QStringLiteral("is narrower than its %1 characters").arg(most);
    return {};
  }
  if (auto* combo = qobject_cast<QComboBox*>(w)) {
    // A list as wide as a list's bound shows a longer item elided.
    if (combo->width() >= ui::listMostWidth(*combo)) return {};
    const int room = comboRoom(*combo);
    for (int i = 0; i < combo->count(); ++i)
      if (combo->fontMetrics().horizontalAdvance(combo->itemText(i)) > room)
        return QStringLiteral("cuts its item") + quoted(combo->itemText(i));
    return {};
  }
  if (auto* list = qobject_cast<QListWidget*>(w)) {
    const int room = list->viewport()->width();
    for (int i = 0; i < list->count(); ++i) {
      const QListWidgetItem* item = list->item(i);
      if (list->visualItemRect(item).left() + list->fontMetrics().horizontalAdvance(item->text()) > room)
        return QStringLiteral("cuts its item") + quoted(item->text());
    }
    return {};
  }
  return {};
}

}  // namespace layoutdetail

// The faults of the window's visible controls on the page it shows.
inline QStringList layoutFaults(ui::Form& f) {
  struct Shown {
    QWidget* widget;
    QString what;
    QRect rect;
  };
  std::vector<Shown> shown;
  auto add = [&](QWidget* w, const QString& what) {
    if (!w || !w->isVisibleTo(&f) || !w->isVisible() || w->width() <= 0) return;
    // What is in sight of it: a page that scrolls shows only the part inside its view.
    QRect rect(w->mapTo(&f, QPoint(0, 0)), w->size());
    for (QWidget* holder = w->parentWidget(); holder && holder != &f; holder = holder->parentWidget())
      if (qobject_cast<QAbstractScrollArea*>(holder->parentWidget()))
        rect &= QRect(holder->mapTo(&f, QPoint(0, 0)), holder->size());
    shown.push_back({w, what, rect});
  };
  for (ui::Control* c : f.controls()) {
    const QString what = QStringLiteral("%1(%2)").arg(c->Name()).arg(c->Index());
    add(c->widget(), what);
    if (QLabel* caption = c->captionLabel()) add(caption, what + QStringLiteral(" caption"));
  }
  QStringList faults;
  const QString where = QStringLiteral(" on ") + f.Name();
  for (const Shown& s : shown) {
    const QString fault = layoutdetail::textFault(s.widget);
    if (!fault.isEmpty()) faults << s.what + QLatin1Char(' ') + fault + where;
    // Inside what holds it, unless that scrolls (a scrolled page is larger than its view).
    QWidget* parent = s.widget->parentWidget();
    if (parent && s.widget != &f && !qobject_cast<QAbstractScrollArea*>(parent->parentWidget()) &&
        !parent->rect().contains(s.widget->geometry()))
      faults << s.what + QStringLiteral(" lies outside its parent") + where;
  }
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j) {
      const Shown& a = shown[i];
      const Shown& b = shown[j];
      if (a.widget->isAncestorOf(b.widget) || b.widget->isAncestorOf(a.widget)) continue;
      if (a.rect.intersects(b.rect)) faults << a.what + QStringLiteral(" and ") + b.what + QStringLiteral(" overlap") + where;
    }
  return faults;
}

// The window's picture as it stands, its layout checked first: a fault
// fails the test that takes it.
inline QPixmap checkedGrab(ui::Form& f) {
  // Compared as standard strings, so that a failure prints the faults as text.
  EXPECT_EQ(layoutFaults(f).join(QLatin1Char('\n')).toStdString(), std::string()) << f.Name().toStdString();
  return f.grab();
}

}  // namespace testui
