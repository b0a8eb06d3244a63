#include "report/build_report.h"

#include "ui/form.h"
#include "ui/tab_strip.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

namespace report {

namespace {

// Marks printed before an option button's caption.
const QString kOptionOn = QStringLiteral(" *   ");
const QString kOptionOff = QStringLiteral("     ");

QRect twipsOf(const QWidget* widget, const ui::Form& form) {
  const QPoint at = widget->mapTo(&form, QPoint(0, 0));
  return QRect(at.x() * ui::kTwipsPerPixel, at.y() * ui::kTwipsPerPixel, widget->width() * ui::kTwipsPerPixel,
               widget->height() * ui::kTwipsPerPixel);
}

Align alignOf(const QWidget* widget) {
  if (const auto* l = qobject_cast<const QLabel*>(widget)) {
    if (l->alignment() & Qt::AlignHCenter) return Align::Center;
    if (l->alignment() & Qt::AlignRight) return Align::Right;
  }
  return Align::Left;
}

// The width `text` takes in the report's font, in twips.
int measured(const QString& text, const Font& font) {
  QFont f(font.family);
  f.setPixelSize(std::max(1, qRound(font.size * kTwipsPerPoint)));
  f.setBold(font.bold);
  return QFontMetrics(f).horizontalAdvance(text);
}

// A label prints its text whole: a left-aligned one as wide as its text, a
// right-aligned one with room to its left, each a little further left than
// on the screen so that the printed text stays where the form shows it.
QRect labelBox(QRect box, const QString& text, Align align) {
  switch (align) {
    case Align::Left:
      box.setWidth(measured(text, Font{}));
      box.moveLeft(std::max(0, box.left() - 30));
      break;
    case Align::Right:
      box.setWidth(box.width() + 180);
      box.moveLeft(std::max(0, box.left() - 150));
      break;
    case Align::Center: break;
  }
  return box;
}

// A check box is as wide as its caption and the box before it.
QRect checkBoxBox(QRect box, const QString& caption) {
  box.setWidth(measured(caption, Font{}) + 350);
  box.moveLeft(std::max(0, box.left() - 30));
  return box;
}

// A text box's value: in a bordered box, in the middle of its height.
void bordered(Control& c) {
  c.border = true;
  c.middle = true;
}

}  // namespace

void BuildReport(int viewType, const ui::Form& form, Report& report) {
  std::vector<ScreenControl> shown;
  const std::vector<ui::Control*> controls = form.controls();
  for (ui::Control* c : controls) {
    QWidget* w = c->widget();
    if (!w || !w->isVisibleTo(&form)) continue;
    const ui::ControlKind kind = c->Kind();
    const QString lower = c->Name().toLower();
    if (lower == QLatin1String("pbcanvas") || lower == QLatin1String("frtab")) continue;
    if (viewType == 9 && ((c->Name() == QLatin1String("ComboBox") && c->Index() == 0) ||
                          c->Name() == QLatin1String("lblPointNumber")))
      continue;
    ScreenControl s{kind, c->Name(), twipsOf(w, form), {}, Align::Left, false};
    switch (kind) {
      case ui::ControlKind::Frame: s.text = static_cast<ui::Frame*>(c)->Caption(); break;
      // A tab control's caption is its shown tab's.
      case ui::ControlKind::TabStrip: {
        auto* t = static_cast<ui::TabStrip*>(c);
        s.text = t->TabCaption(t->Tab());
        break;
      }
      case ui::ControlKind::PictureBox: break;
      case ui::ControlKind::Label:
        s.text = static_cast<ui::Label*>(c)->Caption();
        s.align = alignOf(static_cast<ui::Label*>(c)->label());
        break;
      case ui::ControlKind::TextBox: s.text = static_cast<ui::TextBox*>(c)->Text(); break;
      case ui::ControlKind::ComboBox: s.text = static_cast<ui::ComboBox*>(c)->Text(); break;
      case ui::ControlKind::ListBox: s.text = static_cast<ui::ListBox*>(c)->Text(); break;
      case ui::ControlKind::CheckBox:
        s.text = static_cast<ui::CheckBox*>(c)->Caption();
        s.on = static_cast<ui::CheckBox*>(c)->Value() == 1;
        break;
      case ui::ControlKind::OptionButton:
        s.text = static_cast<ui::OptionButton*>(c)->Caption();
        s.on = static_cast<ui::OptionButton*>(c)->Value();
        break;
      default: continue;  // buttons, bars, pictures, lists of their own
    }
    shown.push_back(std::move(s));
  }
  BuildReport(shown, report);
}

void BuildReport(const std::vector<ScreenControl>& controls, Report& report) {
  Section& detail = report.detail;
  int bottom = detail.height;
  auto grow = [&](const QRect& box) { bottom = std::max(bottom, box.bottom() + 1); };
  auto container = [](ui::ControlKind kind) {
    return kind == ui::ControlKind::Frame || kind == ui::ControlKind::TabStrip || kind == ui::ControlKind::PictureBox;
  };
  // The containers first, so that what sits in them is printed over their boxes.
  for (const ScreenControl& c : controls) {
    if (!container(c.kind) || c.box.left() < 0) continue;
    detail.frame(c.name, c.box, c.text);
    grow(c.box);
  }
  for (const ScreenControl& c : controls) {
    if (container(c.kind) || c.box.left() < 0 || c.box.top() < 0) continue;
    switch (c.kind) {
      case ui::ControlKind::Label:
        detail.label(c.name, labelBox(c.box, c.text, c.align), c.text, {}, c.align).middle = true;
        break;
      case ui::ControlKind::TextBox:
      case ui::ControlKind::ComboBox:
      case ui::ControlKind::ListBox: bordered(detail.label(c.name, c.box, c.text)); break;
      case ui::ControlKind::CheckBox: detail.checkBox(c.name, checkBoxBox(c.box, c.text), c.text, {}, c.on); break;
      case ui::ControlKind::OptionButton:
        detail.label(c.name, c.box, (c.on ? kOptionOn : kOptionOff) + c.text).middle = true;
        break;
      default: continue;
    }
    grow(c.box);
  }
  detail.height = bottom;
  // Nothing is bound to data: a report without records prints its detail once.
  if (report.records.count() == 0) report.records.add({});
}

}  // namespace report
