// The list view in report view on a QTreeWidget.
#include "ui/list_view.h"

#include "runtime/error.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidget>

namespace ui {

using detail::kTreeItemKeyRole;

// --- ListItem -------------------------------------------------------------------

QTreeWidgetItem* ListItem::item() const {
  // The view pointer turns null when the widget is destroyed, and the persistent index turns
  // invalid when its row is removed, so an outdated handle gives null instead of a dangling item.
  if (!view_ || !index_.isValid()) return nullptr;
  return view_->topLevelItem(index_.row());
}

QString ListItem::SubItems(int i) const { return require()->text(i); }

void ListItem::setSubItems(int i, const QString& text) {
  QTreeWidgetItem* it = require();
  // Column 0 holds the item's Text, so `i` is the tree column itself: with 3 columns, 1 and 2 are
  // accepted.
  if (i < 1 || i >= it->treeWidget()->columnCount()) throw rt::Error(35600, QStringLiteral("Index out of bounds"));
  it->setText(i, text);
}

int ListItem::Index() const {
  require();
  // The persistent index follows its row: an item with Index 5 reads 4 once an item before it is
  // removed.
  return index_.row() + 1;
}
void ListItem::EnsureVisible() {
  QTreeWidgetItem* it = require();
  it->treeWidget()->scrollToItem(it);
}

// --- ColumnHeaders and ListItems --------------------------------------------------

int ColumnHeaders::Add(const QString& text, int width) {
  QTreeWidget* v = view_.view_;
  QTreeWidgetItem* header = v->headerItem();
  // A new view has one column already, without a caption: the first header takes it.
  const bool first = !view_.hasColumns_;
  // The first header takes column 0 and returns 1; the second finds one column, takes column 1,
  // widens the view to 2 and returns 2.
  const int column = first ? 0 : v->columnCount();
  view_.hasColumns_ = true;
  if (!first) v->setColumnCount(column + 1);
  header->setText(column, text);
  if (width >= 0) v->setColumnWidth(column, twipsToPixels(width));
  return column + 1;
}

int ColumnHeaders::Count() const {
  // A QTreeWidget keeps a column even before a header is added, so hasColumns_ tells that state
  // apart from one real header.
  return view_.hasColumns_ ? view_.view_->columnCount() : 0;
}

QString ColumnHeaders::Text(int index) const {
  if (index < 1 || index > Count()) throw rt::Error(35600, QStringLiteral("Index out of bounds"));
  return view_.view_->headerItem()->text(index - 1);
}

// Returns to the starting state of one column without a caption, which the next Add takes over.
// The rows stay.
void ColumnHeaders::Clear() {
  view_.view_->setColumnCount(1);
  view_.view_->headerItem()->setText(0, QString());
  view_.hasColumns_ = false;
}

ListItem ListItems::Add(const QString& text, const QString& key) {
  // Checked before the item is created, so a duplicate key leaves nothing to undo. Items without a
  // key are not compared, and many may exist.
  if (!key.isEmpty() && find(key)) throw rt::Error(35602, QStringLiteral("Key is not unique in collection"));
  auto* item = new QTreeWidgetItem;
  item->setText(0, text);
  item->setData(0, kTreeItemKeyRole, key);
  // The item must be in the view before handle() is called, which looks up its row there.
  view_.view_->addTopLevelItem(item);
  return view_.handle(item);
}

ListItem ListItems::operator()(int index) const {
  if (index < 1 || index > Count()) throw rt::Error(35600, QStringLiteral("Index out of bounds"));
  return view_.handle(view_.view_->topLevelItem(index - 1));
}

ListItem ListItems::operator()(const QString& key) const {
  ListItem item = find(key);
  if (!item) throw rt::Error(35601, QStringLiteral("Element not found"));
  return item;
}

// Walks the items in order and compares keys with their case. An empty key returns at once;
// otherwise it would match the first item added without one.
ListItem ListItems::find(const QString& key) const {
  if (key.isEmpty()) return {};
  for (int i = 0; i < Count(); ++i) {
    QTreeWidgetItem* item = view_.view_->topLevelItem(i);
    if (item->data(0, kTreeItemKeyRole).toString() == key) return view_.handle(item);
  }
  return {};
}

int ListItems::Count() const { return view_.view_->topLevelItemCount(); }

void ListItems::Remove(int index) {
  if (index < 1 || index > Count()) throw rt::Error(35600, QStringLiteral("Index out of bounds"));
  // takeTopLevelItem passes ownership to the caller, so the item is deleted here; handles to it
  // become invalid and later items move up by one.
  delete view_.view_->takeTopLevelItem(index - 1);
}

void ListItems::Clear() { view_.view_->clear(); }

// --- ListView ---------------------------------------------------------------------

namespace {

// Tells keyboard moves of the current item apart from code.
class ListWidget : public QTreeWidget {
 public:
  explicit ListWidget(QWidget* parent, bool& keyboardMove) : QTreeWidget(parent), keyboardMove_(keyboardMove) {}

 protected:
  // The base class moves the current item within this call, so the flag is set exactly while
  // currentItemChanged can come from a key.
  void keyPressEvent(QKeyEvent* event) override {
    keyboardMove_ = true;
    QTreeWidget::keyPressEvent(event);
    keyboardMove_ = false;
  }

 private:
  bool& keyboardMove_;
};

}  // namespace

// The base class is built before the members, so ListWidget only binds its reference to
// keyboardMove_ here and must not use it in its constructor. ColumnHeaders and ListItems likewise
// just store the view, as view_ is not set yet.
ListView::ListView(QWidget* parent)
    : Control(ControlKind::ListView, new ListWidget(parent, keyboardMove_)), ColumnHeaders(*this), ListItems(*this) {
  view_ = static_cast<QTreeWidget*>(widget());
  view_->setRootIsDecorated(false);
  view_->setItemsExpandable(false);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setAllColumnsShowFocus(true);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->headerItem()->setText(0, QString());
  watch(view_->viewport());
  QObject::connect(view_, &QTreeWidget::itemClicked, connections(), [this](QTreeWidgetItem* item) {
    raise("ItemClick", ItemClick, handle(item));
  });
  // A mouse click can move the current item too; without the flag it would raise ItemClick here
  // and again through itemClicked, and moves by code would raise it as well. `item` is null when
  // no item is current any more.
  QObject::connect(view_, &QTreeWidget::currentItemChanged, connections(), [this](QTreeWidgetItem* item) {
    if (keyboardMove_ && item) raise("ItemClick", ItemClick, handle(item));
  });
}

ListItem ListView::handle(QTreeWidgetItem* item) const {
  if (!item) return {};
  return ListItem(view_, QPersistentModelIndex(view_->model()->index(view_->indexOfTopLevelItem(item), 0)));
}

ListItem ListView::SelectedItem() const {
  // Holds one item at most, because the view is in single selection mode.
  const QList<QTreeWidgetItem*> selected = view_->selectedItems();
  return handle(selected.isEmpty() ? nullptr : selected.first());
}

// The parameter is const, so a copy of the handle is used; it refers to the same row.
void ListView::setSelectedItem(const ListItem& item) { ListItem(item).setSelected(true); }

}  // namespace ui
