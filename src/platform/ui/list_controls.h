// The list controls: ComboBox (drop-down list or drop-down combo) and ListBox
// (plain or with check boxes). Items are addressed from 0, each with a 32-bit
// ItemData kept in the item's Qt::UserRole (0 unless set), so Qt-level code
// can read it too.
#pragma once

#include "ui/control.h"

#include <QString>

class QAbstractItemModel;
class QComboBox;
class QListWidget;

namespace ui {

// What the two list controls share: the items of the Qt widget's model,
// addressed from 0, each with its ItemData in Qt::UserRole.
class ItemListControl : public Control {
 public:
  int ListCount() const;
  // The item's text; "" for an index that is no item.
  QString List(int index) const;
  // rt::Error 381 for an index that is no item.
  int ItemData(int index) const;
  void setItemData(int index, int data);
  // Where the last AddItem put its item (-1 before any).
  int NewIndex() const { return newIndex_; }
  // Inserts an item at `index` (-1: at the end); rt::Error 5 beyond ListCount.
  void AddItem(const QString& text, int index = -1);
  // rt::Error 5 for an index that is no item.
  void RemoveItem(int index);
  // Empties the list (and a drop-down combo's text).
  void Clear();
  // rt::Error 381 for an index that is no item.
  void setList(int index, const QString& text);

 protected:
  ItemListControl(ControlKind kind, QWidget* widget, QAbstractItemModel* items)
      : Control(kind, widget), items_(items) {}
  // The selection after item `removed` left the list: on the same item, or
  // none (-1) when that item went.
  static int selectionAfterRemoving(int selected, int removed) {
    return selected == removed ? -1 : (selected > removed ? selected - 1 : selected);
  }

 private:
  // The widget's own steps, on an index already checked; none raises an event.
  virtual void insertItem(int at, const QString& text) = 0;
  virtual void removeItem(int index) = 0;
  virtual void clearItems() = 0;
  virtual void setItemText(int index, const QString& text) = 0;
  // rt::Error 381 for an index that is no item.
  void checkItem(int index) const;
  QAbstractItemModel* items_;
  int newIndex_ = -1;
};

enum class ComboStyle {
  DropdownCombo = 0,  // an editable text with a list
  DropdownList = 2,   // a choice from the list only
};

// Events: Click when the user picks an item, or when code sets ListIndex (or
// a list's Text) to another item; Change when the user edits the text of a
// drop-down combo, or code sets its Text to another text. Adding and removing
// items raises nothing and leaves ListIndex on the same item (-1 when that
// item is removed).
class ComboBox : public ItemListControl {
 public:
  explicit ComboBox(QWidget* parent, ComboStyle style = ComboStyle::DropdownList);

  ComboStyle Style() const { return style_; }
  // The selected item, -1 when none (in a drop-down combo also when the text
  // is no longer the selected item's text).
  int ListIndex() const;
  // -1 to ListCount - 1, else rt::Error 380.
  void setListIndex(int index);
  QString Text() const;
  // A drop-down list selects the item of that text (compared without regard
  // to case); a text that is no item is rt::Error 383.
  void setText(const QString& text);

  QComboBox* comboBox() const { return combo_; }

 private:
  ComboBox(QComboBox* combo, ComboStyle style);
  // Adding and removing items leave the selection (and a combo's text) on the same item.
  void insertItem(int at, const QString& text) override;
  void removeItem(int index) override;
  void clearItems() override;
  void setItemText(int index, const QString& text) override;
  void selectQuietly(int index, const QString& editText);
  QComboBox* combo_;
  ComboStyle style_;
};

enum class ListBoxStyle {
  Standard = 0,
  Checkbox = 1,  // each item with a check box; Selected is its check
};

// Events: Click when the selected item changes, by the user or by code
// setting ListIndex; ItemCheck when the user checks or clears an item of a
// check list (not when code sets Selected).
class ListBox : public ItemListControl {
 public:
  explicit ListBox(QWidget* parent, ListBoxStyle style = ListBoxStyle::Standard);

  ListBoxStyle Style() const { return style_; }
  int ListIndex() const;
  void setListIndex(int index);
  // The selected item's text ("" when none).
  QString Text() const;
  // Whether the item is selected (a check list: checked); rt::Error 381 outside.
  bool Selected(int index) const;
  void setSelected(int index, bool on);

  // The item (from 0) whose check the user changed.
  std::function<void(int Item)> ItemCheck;

  QListWidget* listWidget() const { return list_; }

 private:
  ListBox(QListWidget* list, ListBoxStyle style);
  // Each step keeps Click quiet; a check list's item comes with its check box.
  void insertItem(int at, const QString& text) override;
  void removeItem(int index) override;
  void clearItems() override;
  void setItemText(int index, const QString& text) override;
  QListWidget* list_;
  ListBoxStyle style_;
  bool quiet_ = false;
};

}  // namespace ui
