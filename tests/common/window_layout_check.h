// The layout check of any window where it stands (a child of the main
// window's area or a window of its own), by geometry: every visible control
// lies inside the part of the window in sight, unless it stands in an area
// that scrolls; no scroll bar is cut by what holds it; no caption, text or
// item is cut where its box could hold it, nor a text that wraps; no
// drop-down list asks to be wider than the bound of a list; and no frame
// keeps a narrow width of its own while a third of its page beside it stays
// empty. Each fault is one line naming the control by its kind, name and
// text.
#pragma once

#include "common/layout_check.h"
#include "ui/list_width.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QTextDocument>
#include <QWidget>

namespace testui {

namespace windowlayout {

// A control as a fault names it: its class, its object name and its text.
inline QString nameOf(QWidget* w) {
  QString text;
  if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
  else if (auto* button = qobject_cast<QAbstractButton*>(w)) text = button->text();
  else if (auto* frame = qobject_cast<QGroupBox*>(w)) text = frame->title();
  QString name = QString::fromLatin1(w->metaObject()->className());
  if (!w->objectName().isEmpty()) name += QLatin1Char(' ') + w->objectName();
  if (!text.isEmpty()) name += QStringLiteral(" \"") + text.left(60) + QLatin1Char('"');
  return name;
}

// The part of `window` a person sees: a child of the main window's area is
// seen where the area's view shows it.
inline QRect roomInSight(QWidget* window) {
  QRect room = window->rect();
  if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
    if (QMdiArea* area = sub->mdiArea()) {
      QWidget* view = area->viewport();
      room &= QRect(window->mapFrom(view, QPoint(0, 0)), view->size());
    }
  return room;
}

// True when `w` stands in the view of an area that scrolls (its content may
// lie beyond the view on purpose); `area` is set to the nearest such area.
inline bool scrolled(QWidget* w, QWidget* window, QAbstractScrollArea** area = nullptr) {
  for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
    if (auto* scroll = qobject_cast<QAbstractScrollArea*>(p->parentWidget()); scroll && scroll->viewport() == p) {
      if (area) *area = scroll;
      return true;
    }
  return false;
}

// Controls whose parts are laid out by the control itself: their parts are
// the control's to place (a tab bar's scroll buttons, a spin box's field).
inline bool partOfCompositeControl(QWidget* w, QWidget* window) {
  for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
    if (qobject_cast<QComboBox*>(p) || qobject_cast<QTabBar*>(p) || qobject_cast<QAbstractSpinBox*>(p)) return true;
  return false;
}

// A frame that holds its own width while its page beside it stays empty: the
// page's width right of the rightmost control beside the frame.
inline QString emptyBesideFrame(QGroupBox* frame) {
  QWidget* page = frame->parentWidget();
  if (!page || !page->layout()) return {};
  const QRect g = frame->geometry();
  int right = g.right();
  for (QWidget* sibling : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!sibling->isVisible()) continue;
    const QRect s = sibling->geometry();
    if (s.bottom() < g.top() || s.top() > g.bottom()) continue;
    right = std::max(right, s.right());
  }
  const int margin = page->layout()->contentsMargins().right();
  const int empty = page->width() - margin - right - 1;
  if (empty * 3 > page->width() && empty > 120)
    return QStringLiteral("leaves %1 of its page's %2 pixels empty beside it").arg(empty).arg(page->width());
  return {};
}

// A label whose text wraps: its lines need their height, and a word wider
// than the label (a path without a place to break) runs past it. Empty when
// the text shows whole.
inline QString cutWrappedText(QLabel* label) {
  if (!label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull()) return {};
  if (label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
    return {};
  const int margin = label->margin();
  const QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
  const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, room.width(), 1 << 20),
                                                         Qt::TextWordWrap | int(label->alignment()), label->text());
  if (needed.width() <= room.width() && needed.height() <= room.height()) return {};
  return QStringLiteral("cuts its wrapped text, %1x%2 in %3x%4")
      .arg(needed.width())
      .arg(needed.height())
      .arg(room.width())
      .arg(room.height());
}

// The first heading of a grid or list that its column cuts; empty when all fit.
inline QString cutHeading(QHeaderView* header) {
  if (header->orientation() != Qt::Horizontal || !header->model()) return {};
  const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  for (int i = 0; i < header->count(); ++i) {
    if (header->isSectionHidden(i) || header->sectionSize(i) <= 0) continue;
    const QString text = header->model()->headerData(i, Qt::Horizontal).toString();
    if (text.isEmpty() || text.contains(QLatin1Char('\n'))) continue;
    if (header->fontMetrics().horizontalAdvance(text) + margin > header->sectionSize(i))
      return QStringLiteral("cuts its heading \"%1\"").arg(text);
  }
  return {};
}

}  // namespace windowlayout

inline QStringList windowLayoutFaults(QWidget* window) {
  using namespace windowlayout;
  QStringList faults;
  const QString where = QStringLiteral(" in ") + (window->windowTitle().isEmpty() ? window->objectName() : window->windowTitle());
  const QRect room = roomInSight(window);
  QSet<QWidget*> outside;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisible() || w->isWindow() || w->width() <= 0 || w->height() <= 0) continue;
    if (partOfCompositeControl(w, window)) continue;
    const QString what = nameOf(w);
    QAbstractScrollArea* area = nullptr;
    const bool inScroll = scrolled(w, window, &area);
    // In sight: inside the window's visible part, and inside what holds it.
    const QRect rect(w->mapTo(window, QPoint(0, 0)), w->size());
    QWidget* parent = w->parentWidget();
    const bool parentOutside = outside.contains(parent);
    if (!inScroll && !parentOutside && !room.contains(rect)) {
      faults << what + QStringLiteral(" lies outside the window's visible area") + where;
      outside.insert(w);
    } else if (parentOutside) {
      outside.insert(w);
    }
    const bool viewOfArea = qobject_cast<QAbstractScrollArea*>(parent) &&
                            static_cast<QAbstractScrollArea*>(parent)->viewport() == w;
    if (parent && !viewOfArea && !(inScroll && area && area->viewport() == parent) && !parentOutside &&
        !parent->rect().contains(w->geometry()))
      faults << what + QStringLiteral(" is cut by what holds it") + where;
    if (auto* bar = qobject_cast<QScrollBar*>(w)) {
      const QSize least = bar->minimumSizeHint();
      if ((bar->orientation() == Qt::Horizontal ? bar->height() < least.height() : bar->width() < least.width()))
        faults << what + QStringLiteral(" is a scroll bar squeezed to %1x%2").arg(bar->width()).arg(bar->height()) + where;
    }
    // Texts: a text in a scrolled area is checked where it is in sight.
    QString text = layoutdetail::textFault(w);
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
      if (combo->sizeHint().width() > ui::listMostWidth(*combo) + 2)
        faults << what + QStringLiteral(" asks for %1 pixels, more than a list's %2")
                             .arg(combo->sizeHint().width())
                             .arg(ui::listMostWidth(*combo)) +
                      where;
    }
    if (auto* header = qobject_cast<QHeaderView*>(w)) text = cutHeading(header);
    if (auto* label = qobject_cast<QLabel*>(w); label && text.isEmpty()) text = cutWrappedText(label);
    if (!text.isEmpty()) faults << what + QLatin1Char(' ') + text + where;
    if (auto* frame = qobject_cast<QGroupBox*>(w)) {
      const QString empty = emptyBesideFrame(frame);
      if (!empty.isEmpty()) faults << what + QLatin1Char(' ') + empty + where;
    }
  }
  return faults;
}

}  // namespace testui
