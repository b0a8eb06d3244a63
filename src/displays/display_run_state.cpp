#include "displays/display_run_state.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>

#include "displays/user_display_canvas.h"
#include "displays/user_display_document.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "ui/twip_canvas.h"
#include "ui/interaction.h"

namespace DisplayRunState {

namespace {

constexpr qint32 kWindowBackground = static_cast<qint32>(0x80000005);
constexpr qint32 kButtonFace = static_cast<qint32>(0x8000000F);
constexpr int kInvalidArgument = 5;
constexpr int kInvalidArrayIndex = 381;

// A text box that takes typing, or one locked in the button face colour.
void setTextBoxLocked(QLineEdit* box, bool locked) {
  const QColor base = ui::colourOfValue(locked ? kButtonFace : kWindowBackground);
  // Each scan sets it again: a box already so is left as it is.
  if (box->isReadOnly() == locked && box->palette().color(QPalette::Base) == base &&
      box->focusPolicy() == (locked ? Qt::NoFocus : Qt::StrongFocus))
    return;
  box->setReadOnly(locked);
  box->setFocusPolicy(locked ? Qt::NoFocus : Qt::StrongFocus);
  QPalette pal = box->palette();
  pal.setColor(QPalette::Base, base);
  box->setPalette(pal);
}

// False for a control on a page of the tab control that is not shown.
bool onShownPage(const QWidget* w, const UserDisplayCanvas& canvas) {
  const QTabWidget* tab = canvas.tabControl();
  if (!tab) return true;
  for (const QWidget* p = w->parentWidget(); p && p != canvas.canvas(); p = p->parentWidget())
    if (p->objectName().startsWith(displayctl::kTabPage) && tab->currentWidget() != p) return false;
  return true;
}

}  // namespace

void FillComboBoxItems(QComboBox* combo, const QString& itemList) {
  if (!combo) return;
  combo->clear();
  if (itemList.isEmpty()) return;
  const QStringList entries = itemList.split(QLatin1Char('|'));
  for (int i = 0; i < entries.size(); ++i) {
    if (entries[i].isEmpty()) continue;
    // An entry lands at its own position: one after an empty entry has none.
    if (i > combo->count()) throw rt::Error(kInvalidArgument);
    const QStringList parts = entries[i].split(QLatin1Char(','));
    // The value needs the text added first: a lone value, or a text of its
    // own after a second comma, has no entry to carry it.
    if (parts.size() != 2) throw rt::Error(kInvalidArrayIndex);
    combo->insertItem(i, parts[1], parts[0]);
  }
}

bool OnHiddenTabPage(const UserDisplayDocument& doc, const UserDisplayCanvas& canvas, const DisplayObjectRecord& o) {
  const QTabWidget* tab = canvas.tabControl();
  if (!tab || tab->isHidden()) return false;
  const QString pagePrefix = displayctl::kTabPage + QLatin1Char('|');
  QString container = o.ContainerKey;
  // A frame's chain of containers ends on the canvas or on a page.
  for (int depth = 0; depth < 64 && !container.isEmpty(); ++depth) {
    if (container.startsWith(pagePrefix)) return container.mid(pagePrefix.size()).toInt() != tab->currentIndex();
    const DisplayObjectRecord* holder = doc.objectOfKey(container);
    if (!holder) return false;
    container = holder->ContainerKey;
  }
  return false;
}

void showComboValue(QComboBox* combo, const QString& value) {
  if (!combo) return;
  const double v = rt::val(value);
  int found = -1;
  for (int i = 0; i < combo->count() && found < 0; ++i)
    if (rt::val(combo->itemData(i).toString()) == v) found = i;
  combo->setCurrentIndex(found);
}

void StoreObjectProperties(const UserDisplayDocument& doc, UserDisplayCanvas& canvas, const QString& formName) {
  for (size_t k = 1; k < doc.mObjects.size(); ++k) {
    const DisplayObjectRecord& o = doc.mObjects[k];
    QWidget* w = canvas.control(o.key());
    // A hidden object (a deleted one among them) stays out of the run state.
    if (!w || w->isHidden()) continue;
    try {
      if (auto* box = qobject_cast<QLineEdit*>(w)) {
        box->setCursor(Qt::IBeamCursor);
        if (canvas.tlpButton(o.key())) setTextBoxLocked(box, true);
        else setTextBoxLocked(box, o.Values.value(QStringLiteral("Enabled")) == QLatin1String("0"));
      } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        if (!o.Values.contains(QStringLiteral("ItemList"))) throw rt::Error(kInvalidArgument);
        FillComboBoxItems(combo, o.Values.value(QStringLiteral("ItemList")));
      }
    } catch (const rt::Error& e) {
      ui::reportError(formName + QStringLiteral(":SetRuntimeProperties Error "), e, ui::Icon::Warning);
    }
  }
}

void SetRuntimeProperty(const DisplayObjectRecord& o, UserDisplayCanvas& canvas, bool value) {
  QWidget* w = canvas.control(o.key());
  if (!w) return;
  // A read-only parameter is never made editable by an expression.
  const bool enabled = value && !o.ReadOnly;
  const QString& name = o.ControlName;
  if (name == QLatin1String("TextBox")) {
    if (QPushButton* button = canvas.tlpButton(o.key())) button->setEnabled(enabled);
    else if (auto* box = qobject_cast<QLineEdit*>(w)) setTextBoxLocked(box, !enabled);
  } else if (name == QLatin1String("OptionButton") || name == QLatin1String("CheckBox") ||
             name == QLatin1String("imComboBox") || name == QLatin1String("Frame") || name == QLatin1String("TabControl")) {
    w->setEnabled(enabled);
  } else if (name == QLatin1String("CommandButton")) {
    w->setEnabled(value);
  }
}

void ArrangeZOrder(const UserDisplayDocument& doc, UserDisplayCanvas& canvas) {
  static const QString kinds[] = {QStringLiteral("Image"), QStringLiteral("Rectangle"), QStringLiteral("Oval"),
                                  QStringLiteral("Line"), QStringLiteral("Label")};
  for (const QString& kind : kinds) {
    std::vector<const DisplayObjectRecord*> group;
    for (size_t k = 1; k < doc.mObjects.size(); ++k)
      if (doc.mObjects[k].ControlName == kind) group.push_back(&doc.mObjects[k]);
    std::sort(group.begin(), group.end(),
              [](const DisplayObjectRecord* a, const DisplayObjectRecord* b) { return a->ControlIndex < b->ControlIndex; });
    for (const DisplayObjectRecord* o : group) {
      QWidget* w = canvas.control(o->key());
      const int left = kind == QLatin1String("Line") ? o->X1 : o->Left;
      if (!w || w->isHidden() || left < 0 || !onShownPage(w, canvas)) continue;
      w->raise();
    }
  }
}

}  // namespace DisplayRunState
