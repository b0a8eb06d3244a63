// ComboBox and ListBox on QComboBox and QListWidget, with the classic rules
// for the selection while items are added and removed.
#include "ui/list_controls.h"

#include "ui/list_width.h"

#include "runtime/error.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>

namespace ui {

// The style does the measuring: it is given a text of kListMostCharacters average characters and
// adds its own arrow and frame. With an average character of 7 pixels that is 44 * 7 = 308 pixels
// plus the style's share. initFrom copies only general widget state, so `editable` is set by hand.
int listMostWidth(const QComboBox& box) {
  QStyleOptionComboBox opt;
  opt.initFrom(&box);
  opt.editable = box.isEditable();
  const QSize text(box.fontMetrics().averageCharWidth() * kListMostCharacters, box.fontMetrics().height());
  return box.style()->sizeFromContents(QStyle::CT_ComboBox, &opt, text, &box).width();
}

namespace {

// A drop-down list as wide as its widest item up to the bound; a current
// item wider than the box shows with an ellipsis at its end rather than cut.
class BoundedComboBox : public QComboBox {
 public:
  using QComboBox::QComboBox;

  QSize sizeHint() const override { return bounded(QComboBox::sizeHint()); }
  // Bounded like sizeHint, because a layout does not shrink a widget below its minimum hint: one
  // long item would otherwise still hold the window wide.
  QSize minimumSizeHint() const override { return bounded(QComboBox::minimumSizeHint()); }

 protected:
  // Shortens only the text handed to the style for painting; currentText() and the item keep the
  // whole text, so lookups and comparisons are unaffected. An editable box is left alone because
  // its line edit draws the text.
  void initStyleOption(QStyleOptionComboBox* option) const override {
    QComboBox::initStyleOption(option);
    if (option->editable || option->currentText.isEmpty()) return;
    const QRect room = style()->subControlRect(QStyle::CC_ComboBox, option, QStyle::SC_ComboBoxEditField, this);
    int width = room.width() - 2;
    if (!option->currentIcon.isNull()) width -= option->iconSize.width() + 4;
    if (fontMetrics().horizontalAdvance(option->currentText) > width)
      option->currentText = fontMetrics().elidedText(option->currentText, Qt::ElideRight, std::max(width, 0));
  }

 private:
  QSize bounded(QSize hint) const {
    hint.setWidth(std::min(hint.width(), listMostWidth(*this)));
    return hint;
  }
};

rt::Error badIndex() { return rt::Error(381, QStringLiteral("Invalid property array index")); }
rt::Error badValue() { return rt::Error(380, QStringLiteral("Invalid property value")); }

}  // namespace

// --- ItemListControl ----------------------------------------------------------------

int ItemListControl::ListCount() const { return items_->rowCount(); }

void ItemListControl::checkItem(int index) const {
  if (index < 0 || index >= items_->rowCount()) throw badIndex();
}

// Both -1 and ListCount append: with 3 items, -1 and 3 each put the item at 3, while 4 throws.
// newIndex_ is written after the insertion, so a rejected index leaves it as it was.
void ItemListControl::AddItem(const QString& text, int index) {
  const int count = items_->rowCount();
  if (index < -1 || index > count) throw rt::Error(rt::kInvalidArgument);
  const int at = index < 0 ? count : index;
  insertItem(at, text);
  newIndex_ = at;
}

void ItemListControl::RemoveItem(int index) {
  if (index < 0 || index >= items_->rowCount()) throw rt::Error(rt::kInvalidArgument);
  removeItem(index);
}

void ItemListControl::Clear() {
  clearItems();
  newIndex_ = -1;
}

void ItemListControl::setList(int index, const QString& text) {
  checkItem(index);
  setItemText(index, text);
}

// Unlike ItemData this does not throw outside the range; ListBox::Text relies on that when no row
// is current (-1).
QString ItemListControl::List(int index) const {
  return index >= 0 && index < items_->rowCount() ? items_->index(index, 0).data().toString() : QString();
}

int ItemListControl::ItemData(int index) const {
  checkItem(index);
  return items_->index(index, 0).data(Qt::UserRole).toInt();
}

void ItemListControl::setItemData(int index, int data) {
  checkItem(index);
  items_->setData(items_->index(index, 0), data, Qt::UserRole);
}

// --- ComboBox ---------------------------------------------------------------------

ComboBox::ComboBox(QWidget* parent, ComboStyle style) : ComboBox(new BoundedComboBox(parent), style) {}

// Takes a finished widget because the base class needs both the widget and its model before this
// class's own members exist.
ComboBox::ComboBox(QComboBox* combo, ComboStyle style)
    : ItemListControl(ControlKind::ComboBox, combo, combo->model()), combo_(combo), style_(style) {
  if (style_ == ComboStyle::DropdownCombo) {
    combo_->setEditable(true);
    // The typed text is the combo's text: it neither joins the list nor is completed from it.
    combo_->setInsertPolicy(QComboBox::NoInsert);
    combo_->setCompleter(nullptr);
    // The line edit exists only once the box is editable. textEdited reports typing but not text
    // set by code, which is why setText raises Change itself.
    QObject::connect(combo_->lineEdit(), &QLineEdit::textEdited, connections(), [this] { raiseChange(); });
  }
  combo_->setCurrentIndex(-1);
  // The box is as wide as its widest item (up to the bound of a bounded
  // box), also of items added once it shows.
  combo_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // activated is emitted for the user's choice only, so setListIndex has to raise Click on its
  // own.
  QObject::connect(combo_, &QComboBox::activated, connections(), [this] { raiseClick(); });
}

// The index goes first: setting it overwrites the edit field with that item's text, so the wanted
// text must be put in afterwards. In a drop-down list `editText` is ignored.
void ComboBox::selectQuietly(int index, const QString& editText) {
  const QSignalBlocker block(combo_);
  combo_->setCurrentIndex(index);
  if (style_ == ComboStyle::DropdownCombo) combo_->setEditText(editText);
}

// Selection and text are read before the list changes, then put back. With item 2 selected,
// inserting at 1 or 2 moves the selection to 3, and inserting at 3 leaves it at 2. A typed text
// that matches no selected item counts as -1 and survives as text.
void ComboBox::insertItem(int at, const QString& text) {
  const int selected = ListIndex();
  const QString editText = combo_->currentText();
  {
    const QSignalBlocker block(combo_);
    // The 0 is the new item's ItemData, kept in Qt::UserRole.
    combo_->insertItem(at, text, 0);
  }
  // Qt selects the first item added to an empty list; the selection stays as it was.
  selectQuietly(selected < 0 ? -1 : (at <= selected ? selected + 1 : selected), editText);
}

// Qt may make another item current when the current one goes, so the selection is worked out here
// from its old value: with 3 selected, removing 1 gives 2, removing 4 keeps 3 and removing 3 gives
// -1. In that last case a drop-down combo still keeps the text in its edit field.
void ComboBox::removeItem(int index) {
  const int selected = ListIndex();
  const QString editText = combo_->currentText();
  {
    const QSignalBlocker block(combo_);
    combo_->removeItem(index);
  }
  const int stays = selectionAfterRemoving(selected, index);
  selectQuietly(stays, style_ == ComboStyle::DropdownList && stays < 0 ? QString() : editText);
}

void ComboBox::clearItems() {
  const QSignalBlocker block(combo_);
  combo_->clear();
  // A typed text belongs to no item, so it is cleared in a step of its own.
  if (style_ == ComboStyle::DropdownCombo) combo_->clearEditText();
}

void ComboBox::setItemText(int index, const QString& text) {
  const QSignalBlocker block(combo_);
  combo_->setItemText(index, text);
}

// While the user types, Qt keeps the current index, so the texts are compared too: after picking
// "Paris" and deleting its last letter this returns -1, and typing the letter again brings the
// index back.
int ComboBox::ListIndex() const {
  const int i = combo_->currentIndex();
  if (i < 0 || style_ == ComboStyle::DropdownList) return i;
  return combo_->itemText(i) == combo_->currentText() ? i : -1;
}

void ComboBox::setListIndex(int index) {
  if (index < -1 || index >= combo_->count()) throw badValue();
  // Compared with ListIndex(), not Qt's current index: once the text of a drop-down combo was
  // edited, setting the same index again counts as a change and restores the item's text.
  if (index == ListIndex()) return;
  selectQuietly(index, index < 0 ? QString() : combo_->itemText(index));
  raiseClick();
}

QString ComboBox::Text() const { return combo_->currentText(); }

void ComboBox::setText(const QString& text) {
  if (style_ == ComboStyle::DropdownCombo) {
    if (text == combo_->currentText()) return;
    // Selects the first item with exactly this text, case included, or none (-1); either way the
    // edit field shows `text`. This path raises Change and no Click.
    selectQuietly(combo_->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive), text);
    raiseChange();
    return;
  }
  // The first match wins: with "Red" and "RED" in the list, "red" selects item 0. setListIndex
  // then raises Click, unless that item is selected already.
  for (int i = 0; i < combo_->count(); ++i) {
    if (combo_->itemText(i).compare(text, Qt::CaseInsensitive) == 0) {
      setListIndex(i);
      return;
    }
  }
  throw rt::Error(383, QStringLiteral("'Text' property is read-only"));
}

// --- ListBox ----------------------------------------------------------------------

ListBox::ListBox(QWidget* parent, ListBoxStyle style) : ListBox(new QListWidget(parent), style) {}

ListBox::ListBox(QListWidget* list, ListBoxStyle style)
    : ItemListControl(ControlKind::ListBox, list, list->model()), list_(list), style_(style) {
  watch(list_->viewport());
  // Unlike the combo's activated, this signal comes for moves by code as well, so setListIndex
  // needs no raiseClick, and steps that must stay silent set quiet_ around their calls.
  QObject::connect(list_, &QListWidget::currentRowChanged, connections(), [this] {
    if (!quiet_) raiseClick();
  });
  // itemChanged also reports a changed text, not just a check, hence quiet_ in setItemText and
  // setSelected.
  QObject::connect(list_, &QListWidget::itemChanged, connections(), [this](QListWidgetItem* item) {
    if (!quiet_ && style_ == ListBoxStyle::Checkbox) raise("ItemCheck", ItemCheck, list_->row(item));
  });
}

void ListBox::insertItem(int at, const QString& text) {
  auto* item = new QListWidgetItem(text);
  item->setData(Qt::UserRole, 0);
  if (style_ == ListBoxStyle::Checkbox) {
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Qt draws a check box only for an item that has a check state; the flag alone shows none.
    item->setCheckState(Qt::Unchecked);
  }
  quiet_ = true;
  list_->insertItem(at, item);
  quiet_ = false;
}

void ListBox::removeItem(int index) {
  const int selected = list_->currentRow();
  quiet_ = true;
  // takeItem hands the item over to the caller, so it is deleted here. The current row was read
  // beforehand, since taking an item can move it.
  delete list_->takeItem(index);
  list_->setCurrentRow(selectionAfterRemoving(selected, index));
  quiet_ = false;
}

void ListBox::clearItems() {
  quiet_ = true;
  list_->clear();
  quiet_ = false;
}

void ListBox::setItemText(int index, const QString& text) {
  quiet_ = true;
  list_->item(index)->setText(text);
  quiet_ = false;
}

int ListBox::ListIndex() const { return list_->currentRow(); }

void ListBox::setListIndex(int index) {
  if (index < -1 || index >= list_->count()) throw badValue();
  if (index == list_->currentRow()) return;
  list_->setCurrentRow(index);  // raises Click
  // The current row and the highlighted item are separate states in Qt, so -1 clears the highlight
  // as well.
  if (index < 0) list_->clearSelection();
}

QString ListBox::Text() const { return List(list_->currentRow()); }

bool ListBox::Selected(int index) const {
  // item() returns null outside the list, which serves as the range check here and in setSelected.
  const QListWidgetItem* item = list_->item(index);
  if (!item) throw badIndex();
  return style_ == ListBoxStyle::Checkbox ? item->checkState() == Qt::Checked : item->isSelected();
}

void ListBox::setSelected(int index, bool on) {
  QListWidgetItem* item = list_->item(index);
  if (!item) throw badIndex();
  quiet_ = true;
  if (style_ == ListBoxStyle::Checkbox)
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  else
    item->setSelected(on);
  quiet_ = false;
}

}  // namespace ui
