// ui::ListView: the list view in report view, on a QTreeWidget without
// branches: ColumnHeaders, and ListItems each with a text, SubItems for the
// further columns and an optional key. A ListItem is a handle that reads as
// invalid once its item is removed.
#pragma once

#include "ui/control.h"
#include "ui/tree_item_handle.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <QTreeWidget>

class QTreeWidgetItem;

namespace ui {

class ListView;

// Key, Text, Tag and Selected come with the handle.
class ListItem : public TreeItemHandle<ListItem> {
 public:
  ListItem() = default;

  // The text of column i + 1 (SubItems are counted from 1); "" where none is set.
  QString SubItems(int i) const;
  void setSubItems(int i, const QString& text);
  // The item's position (from 1).
  int Index() const;
  void EnsureVisible();

  QTreeWidgetItem* item() const;

 private:
  friend class ListItems;
  friend class ListView;
  ListItem(QTreeWidget* view, const QPersistentModelIndex& index) : view_(view), index_(index) {}
  QPointer<QTreeWidget> view_;
  QPersistentModelIndex index_;
};

class ColumnHeaders {
 public:
  // Adds a column; returns its number (from 1). Width in twips; -1 for the default.
  int Add(const QString& text, int width = -1);
  int Count() const;
  QString Text(int index) const;
  void Clear();

 private:
  friend class ListView;
  explicit ColumnHeaders(ListView& view) : view_(view) {}
  ListView& view_;
};

class ListItems {
 public:
  // Adds an item at the end; a key used already is rt::Error 35602.
  ListItem Add(const QString& text, const QString& key = {});
  // The item at that Index (from 1); rt::Error 35600 outside.
  ListItem operator()(int index) const;
  // The item of that key; rt::Error 35601 when none.
  ListItem operator()(const QString& key) const;
  // The item of that key, or an invalid handle.
  ListItem find(const QString& key) const;
  int Count() const;
  void Remove(int index);
  void Clear();

 private:
  friend class ListView;
  explicit ListItems(ListView& view) : view_(view) {}
  ListView& view_;
};

// Events: ItemClick when the user clicks an item (or moves to it with the keyboard).
class ListView : public Control {
 public:
  explicit ListView(QWidget* parent);

  ui::ColumnHeaders ColumnHeaders;
  ui::ListItems ListItems;

  ListItem SelectedItem() const;
  void setSelectedItem(const ListItem& item);

  std::function<void(ListItem Item)> ItemClick;

  QTreeWidget* treeWidget() const { return view_; }

 protected:
  bool clicksFromMouse() const override { return true; }

 private:
  friend class ui::ColumnHeaders;
  friend class ui::ListItems;
  friend class ListItem;
  ListItem handle(QTreeWidgetItem* item) const;

  QTreeWidget* view_;
  bool hasColumns_ = false;
  bool keyboardMove_ = false;
};

}  // namespace ui
