// The tree view on a QTreeWidget: node handles, the Nodes collection, label
// editing with its two vetoes, and the manual drag.
#include "ui/tree_view.h"

#include "runtime/error.h"

#include <QApplication>
#include <QBasicTimer>
#include <QPersistentModelIndex>
#include <QTimerEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <algorithm>

namespace ui {
namespace {

// The key (Qt::UserRole + 2) and the tag (+ 4) are the handle's.
constexpr int kIdRole = Qt::UserRole + 1;
// The key must sit in the role that TreeItemHandle::Key() reads, so the constant is taken from
// there and not repeated.
constexpr int kKeyRole = detail::kTreeItemKeyRole;
constexpr int kImageRole = Qt::UserRole + 3;
// The check mark last shown, to tell a tick from other changes of the item.
constexpr int kCheckedRole = Qt::UserRole + 5;

rt::Error elementNotFound() { return rt::Error(35601, QStringLiteral("Element not found")); }

}  // namespace

// The QTreeWidget with the hooks the classic tree needs: the start of a label
// edit can be refused, a drag of the mouse does not move the selection, and
// keyboard moves are told apart from code.
class TreeWidget : public QTreeWidget {
 public:
  explicit TreeWidget(QWidget* parent) : QTreeWidget(parent) {}
  // Qt may delete the widget before its control (the form's window goes
  // first): the control lets go of it while it is still whole, so neither the
  // events of its tear-down nor the control's own destructor reach it.
  ~TreeWidget() override {
    // The owner is null here when the control was destroyed first, since ~TreeView clears it.
    if (owner) owner->widgetGone();
  }
  // Cleared by whichever of the pair is destroyed first, so it has to be tested before use
  // wherever the control may already be gone.
  TreeView* owner = nullptr;
  // True only while keyPressEvent runs; the currentItemChanged handler reads it to decide whether
  // to raise NodeClick.
  bool keyboardMove = false;

  bool editing() const { return state() == EditingState; }
  // Opens the editor as code asks for it (Qt's public edit() warns when refused).
  void startEdit(const QModelIndex& index) { edit(index, AllEditTriggers, nullptr); }
  // For the end of a manual drag: the event filter swallows the mouse release, so the view would
  // not leave its own mouse state by itself.
  void resetState() { setState(NoState); }

 protected:
  // Label edits pass through here, whether begun by a click, by the click timer or by
  // StartLabelEdit, so this is where BeforeLabelEdit can refuse them. A click on the selected node
  // only arms the timer; the real attempt is the second call, with AllEditTriggers.
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override {
    // A click on the selected node arms a timer of our own: a double click
    // (a connect, an open) within the interval is no edit attempt at all;
    // otherwise the edit comes back here as AllEditTriggers, as
    // StartLabelEdit does, and a refusal stays silent.
    if (trigger == SelectedClicked) {
      if (!(editTriggers() & SelectedClicked) || !index.isValid() || state() == EditingState) return false;
      // A persistent index turns invalid if its row is removed during the wait, where a plain
      // QModelIndex would go stale.
      delayedEdit_ = QPersistentModelIndex(index);
      clickEdit_.start(QApplication::doubleClickInterval(), this);
      // Reports the click as handled although no editor is open yet.
      return true;
    }
    // The handler is asked only when an edit could really start, so a disabled trigger or an
    // editor already open raises no BeforeLabelEdit. AllEditTriggers passes whatever
    // editTriggers() says, which lets StartLabelEdit work in the manual mode.
    const bool starts = index.isValid() && state() != EditingState &&
                        (trigger == AllEditTriggers || (editTriggers() & trigger));
    if (starts && owner && !owner->beforeLabelEdit(itemFromIndex(index))) return false;
    return QTreeWidget::edit(index, trigger, event);
  }

  void mousePressEvent(QMouseEvent* event) override {
    // Any new press drops the waiting edit; a later click on the selected node can arm it again.
    clickEdit_.stop();
    QTreeWidget::mousePressEvent(event);
  }

  void mouseDoubleClickEvent(QMouseEvent* event) override {
    // Stopped before the base class runs, because that call emits the double-click signals and
    // their handlers may take longer than the interval.
    clickEdit_.stop();
    QTreeWidget::mouseDoubleClickEvent(event);
  }

  void timerEvent(QTimerEvent* event) override {
    // The view runs timers of its own through this same event, so those are passed on.
    if (event->timerId() != clickEdit_.timerId()) {
      QTreeWidget::timerEvent(event);
      return;
    }
    // A QBasicTimer repeats until it is stopped; this makes it fire once.
    clickEdit_.stop();
    // The index is copied and the member cleared first, since the edit below runs handlers that
    // may arm the timer anew.
    const QModelIndex index = delayedEdit_;
    delayedEdit_ = QPersistentModelIndex();
    // Only the node still current is edited, as the user left it.
    if (index.isValid() && index == currentIndex()) edit(index, AllEditTriggers, nullptr);
  }

  QBasicTimer clickEdit_;
  QPersistentModelIndex delayedEdit_;

  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event) const override {
    // The classic tree keeps its selection while the mouse is dragged.
    if (event && event->type() == QEvent::MouseMove) return QItemSelectionModel::NoUpdate;
    return QTreeWidget::selectionCommand(index, event);
  }

  void keyPressEvent(QKeyEvent* event) override {
    // The selection changes inside the base call, so signals it emits see the flag set, and later
    // changes made by code do not.
    keyboardMove = true;
    QTreeWidget::keyPressEvent(event);
    keyboardMove = false;
  }
};

// Commits an edited label only when AfterLabelEdit lets it.
class LabelDelegate : public QStyledItemDelegate {
 public:
  LabelDelegate(TreeView& owner, QObject* parent) : QStyledItemDelegate(parent), owner_(owner) {}

  // Qt calls this when the editor commits. AfterLabelEdit runs before the text is written, so its
  // handler still reads the old label from the node and gets the new one as its argument; a cancel
  // leaves the old label in place.
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    auto* line = qobject_cast<QLineEdit*>(editor);
    // Taken before the handler runs, so that it follows the row if rows move and turns invalid if
    // the row goes.
    const QPersistentModelIndex kept(index);
    if (!line || !owner_.afterLabelEdit(line->text())) return;
    // The handler may have rebuilt the tree.
    if (kept.isValid()) QStyledItemDelegate::setModelData(editor, model, kept);
  }

 private:
  TreeView& owner_;
};

// --- Node -----------------------------------------------------------------------

QTreeWidgetItem* Node::item() const {
  // The row is looked up by id on every use and no item pointer is kept, so a handle to a removed
  // row gives null. The same happens once the widget has lost its owner. TreeWidget declares no
  // Q_OBJECT, hence dynamic_cast and not qobject_cast.
  auto* w = dynamic_cast<TreeWidget*>(tree_.data());
  return w && w->owner ? w->owner->itemOf(id_) : nullptr;
}

// A null item becomes an empty Node, so stepping past the last sibling or above a top-level node
// gives an invalid handle and not an error.
Node Node::handle(QTreeWidgetItem* i) const {
  return i ? Node(tree_.data(), i->data(0, kIdRole).toULongLong()) : Node();
}

int Node::Image() const { return require()->data(0, kImageRole).toInt(); }

void Node::setImage(int image) {
  QTreeWidgetItem* i = require();
  i->setData(0, kImageRole, image);
  // The cast and the owner need no test: require() has just found the item through both.
  static_cast<TreeWidget*>(tree_.data())->owner->showImage(i);
}

void Node::setImage(const QString& key) {
  // Checked first so that a removed node gives error 91, before the picture key is looked at.
  require();
  const auto& images = static_cast<TreeWidget*>(tree_.data())->owner->imageList();
  // Index 0 stands for a key that is not found, and a tree without an image list is treated the
  // same way; both end in error 35601.
  const int index = images ? images->indexOf(key) : 0;
  if (index == 0) throw elementNotFound();
  setImage(index);
}

// The 1-based place in order_, which is the order of adding and not the place on screen. With A, B
// and C added in turn, C has Index 3, and removing B makes it 2. The search is linear in the
// number of nodes.
int Node::Index() const {
  require();
  const auto& order = static_cast<TreeWidget*>(tree_.data())->owner->order_;
  return static_cast<int>(std::find(order.begin(), order.end(), id_) - order.begin()) + 1;
}

Node Node::Parent() const { return handle(require()->parent()); }

Node Node::Child() const {
  QTreeWidgetItem* i = require();
  return handle(i->childCount() > 0 ? i->child(0) : nullptr);
}

int Node::Children() const { return require()->childCount(); }

namespace {

// The item's siblings: its parent's children, or the tree's top-level items.
int siblingCount(QTreeWidgetItem* i) {
  return i->parent() ? i->parent()->childCount() : i->treeWidget()->topLevelItemCount();
}
int siblingIndex(QTreeWidgetItem* i) {
  return i->parent() ? i->parent()->indexOfChild(i) : i->treeWidget()->indexOfTopLevelItem(i);
}
QTreeWidgetItem* sibling(QTreeWidgetItem* i, int at) {
  // Next on the last sibling asks for the count and Previous on the first asks for -1; both give
  // null here.
  if (at < 0 || at >= siblingCount(i)) return nullptr;
  return i->parent() ? i->parent()->child(at) : i->treeWidget()->topLevelItem(at);
}

}  // namespace

Node Node::Next() const {
  QTreeWidgetItem* i = require();
  return handle(sibling(i, siblingIndex(i) + 1));
}

Node Node::Previous() const {
  QTreeWidgetItem* i = require();
  return handle(sibling(i, siblingIndex(i) - 1));
}

Node Node::FirstSibling() const { return handle(sibling(require(), 0)); }

Node Node::LastSibling() const {
  QTreeWidgetItem* i = require();
  return handle(sibling(i, siblingCount(i) - 1));
}

Node Node::Root() const {
  QTreeWidgetItem* i = require();
  while (i->parent()) i = i->parent();
  return handle(i);
}

bool Node::Expanded() const { return require()->isExpanded(); }
void Node::setExpanded(bool expanded) { require()->setExpanded(expanded); }
bool Node::Checked() const { return require()->checkState(0) == Qt::Checked; }

void Node::setChecked(bool checked) {
  QTreeWidgetItem* i = require();
  TreeView* owner = static_cast<TreeWidget*>(tree_.data())->owner;
  // The old value is put back, not false, so that a call made inside another guarded change does
  // not lift the outer guard.
  const bool was = owner->settingCheck_;
  owner->settingCheck_ = true;
  // The change handler keeps the mark shown as the one last seen.
  i->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
  owner->settingCheck_ = was;
}

void Node::EnsureVisible() {
  QTreeWidgetItem* i = require();
  // Closed ancestors are opened on the way up, and each one that opens raises Expand.
  for (QTreeWidgetItem* p = i->parent(); p; p = p->parent()) p->setExpanded(true);
  i->treeWidget()->scrollToItem(i);
}

// --- Nodes ----------------------------------------------------------------------

Node TreeNodes::Add(const QString& relative, Relationship relationship, const QString& key, const QString& text,
                    int image) {
  // An empty key leaves this Node without an id, which the other Add reads as no relative: the new
  // node goes to the top level.
  Node r;
  if (!relative.isEmpty()) {
    r = find(relative);
    if (!r) throw elementNotFound();
  }
  return Add(r, relationship, key, text, image);
}

Node TreeNodes::Add(const Node& relative, Relationship relationship, const QString& key, const QString& text,
                    int image) {
  TreeView& t = tree_;
  // Both checks come before anything is changed, so a refused Add leaves the tree and its tables
  // as they were.
  if (!key.isEmpty() && t.keys_.contains(key))
    throw rt::Error(35602, QStringLiteral("Key is not unique in collection"));
  QTreeWidgetItem* rel = relative.item();
  // An id without a row means the relative was removed meanwhile; that is an error, while id 0
  // just means that none was given.
  if (relative.id_ != 0 && !rel) throw elementNotFound();

  // Ids are not reused, even after Clear, so an old handle cannot come to point at a newer row.
  const quint64 id = t.nextId_++;
  auto* item = new QTreeWidgetItem;
  // The item is filled before it joins the tree, so these settings emit no itemChanged.
  item->setText(0, text);
  item->setData(0, kIdRole, id);
  item->setData(0, kKeyRole, key);
  item->setData(0, kImageRole, image);
  item->setFlags(item->flags() | Qt::ItemIsEditable);

  if (!rel) {
    if (relationship == Relationship::First)
      t.tree_->insertTopLevelItem(0, item);
    else
      t.tree_->addTopLevelItem(item);
  } else if (relationship == Relationship::Child) {
    // A child goes after the children already there.
    rel->addChild(item);
  } else {
    // The place is counted among the relative's siblings. For X, Y, Z with Y (index 1) as the
    // relative, First gives 0, Last 3, Next 2 and Previous 1; Previous takes Y's own place and
    // pushes Y to 2.
    int at = 0;
    switch (relationship) {
      case Relationship::First: at = 0; break;
      case Relationship::Last: at = siblingCount(rel); break;
      case Relationship::Next: at = siblingIndex(rel) + 1; break;
      default: at = siblingIndex(rel); break;  // Previous
    }
    if (rel->parent())
      rel->parent()->insertChild(at, item);
    else
      t.tree_->insertTopLevelItem(at, item);
  }
  // items_, keys_ and order_ have to describe the same set of nodes; forget and Clear take entries
  // out again. Nodes without a key are left out of keys_, so several of them can exist.
  t.items_.insert(id, item);
  if (!key.isEmpty()) t.keys_.insert(key, id);
  t.order_.push_back(id);
  t.showImage(item);
  t.showCheckBox(item);
  return Node(t.tree_, id);
}

// Gives an invalid Node for an unknown key; the call operator turns that into error 35601.
Node TreeNodes::find(const QString& key) const {
  const auto it = tree_.keys_.constFind(key);
  return it == tree_.keys_.constEnd() ? Node() : Node(tree_.tree_, it.value());
}

Node TreeNodes::operator()(const QString& key) const {
  Node n = find(key);
  if (!n) throw elementNotFound();
  return n;
}

Node TreeNodes::operator()(int index) const {
  if (index < 1 || index > Count()) throw rt::Error(35600, QStringLiteral("Index out of bounds"));
  // order_ counts from 0 and the caller from 1, so index 1 is the node added first among those
  // left.
  return Node(tree_.tree_, tree_.order_[static_cast<std::size_t>(index - 1)]);
}

int TreeNodes::Count() const { return static_cast<int>(tree_.order_.size()); }

void TreeNodes::Remove(const Node& node) {
  QTreeWidgetItem* item = node.item();
  if (!item) throw elementNotFound();
  // The tables are cleaned before the delete, because forget reads the ids and keys from the
  // items, and deleting an item deletes its whole subtree.
  tree_.forget(item);
  delete item;
}

void TreeNodes::Remove(const QString& key) { Remove(operator()(key)); }
void TreeNodes::Remove(int index) { Remove(operator()(index)); }

// The tables are emptied before the widget, so handlers run by clear() already find the old
// handles invalid. nextId_ is left as it is, which keeps those handles invalid for good.
void TreeNodes::Clear() {
  TreeView& t = tree_;
  t.items_.clear();
  t.keys_.clear();
  t.order_.clear();
  t.highlight_ = 0;
  t.editing_ = 0;
  t.tree_->clear();
}

// --- TreeView -------------------------------------------------------------------

TreeView::TreeView(QWidget* parent) : Control(ControlKind::TreeView, new TreeWidget(parent)), Nodes(*this) {
  auto* w = static_cast<TreeWidget*>(widget());
  tree_ = w;
  // Set before any node exists, since node handles reach the control through the widget's owner.
  w->owner = this;
  tree_->setColumnCount(1);
  tree_->header()->hide();
  tree_->setSelectionMode(QAbstractItemView::SingleSelection);
  // setItemDelegate does not take ownership; the parent argument makes the tree delete the
  // delegate.
  tree_->setItemDelegate(new LabelDelegate(*this, tree_));
  setLabelEdit(LabelEditMode::Automatic);
  // Mouse events of a scroll area go to its viewport, so filterEvent has to watch that for the
  // manual drag.
  watch(tree_->viewport());
  QObject::connect(tree_, &QTreeWidget::itemClicked, connections(), [this](QTreeWidgetItem* item) {
    raise("NodeClick", NodeClick, handle(item));
  });
  // The current item also changes on a mouse click and from code. Only keyboard moves raise
  // NodeClick here; a mouse click raises it through itemClicked, so it does not come twice.
  QObject::connect(tree_, &QTreeWidget::currentItemChanged, connections(), [this, w](QTreeWidgetItem* item) {
    if (w->keyboardMove && item) raise("NodeClick", NodeClick, handle(item));
  });
  // Qt emits this for any change of an item's data, including text and icon; itemChanged picks out
  // the check marks.
  QObject::connect(tree_, &QTreeWidget::itemChanged, connections(),
                   [this](QTreeWidgetItem* item) { itemChanged(item); });
  QObject::connect(tree_, &QTreeWidget::itemExpanded, connections(),
                   [this](QTreeWidgetItem* item) { raise("Expand", Expand, handle(item)); });
  QObject::connect(tree_, &QTreeWidget::itemCollapsed, connections(),
                   [this](QTreeWidgetItem* item) { raise("Collapse", Collapse, handle(item)); });
}

TreeView::~TreeView() {
  // The widget goes after this object: its hooks must not reach back here.
  if (tree_) static_cast<TreeWidget*>(tree_)->owner = nullptr;
}

// Called from ~TreeWidget, so the widget's base part can still be used. Filters and connections
// are cut first, then the pointers in both directions; a null tree_ tells ~TreeView and
// filterEvent that the widget is gone.
void TreeView::widgetGone() {
  QObject* hooks = connections();
  tree_->removeEventFilter(hooks);
  if (QWidget* viewport = tree_->viewport()) viewport->removeEventFilter(hooks);
  QObject::disconnect(tree_, nullptr, hooks, nullptr);
  static_cast<TreeWidget*>(tree_)->owner = nullptr;
  tree_ = nullptr;
  items_.clear();
  keys_.clear();
  order_.clear();
  dragging_ = false;
}

Node TreeView::handle(QTreeWidgetItem* item) const {
  return item ? Node(tree_, item->data(0, kIdRole).toULongLong()) : Node();
}

// Takes the node and its whole subtree out of the tables without deleting any item. Children stay
// attached meanwhile, so the loop over them is steady.
void TreeView::forget(QTreeWidgetItem* item) {
  for (int i = 0; i < item->childCount(); ++i) forget(item->child(i));
  const quint64 id = item->data(0, kIdRole).toULongLong();
  items_.remove(id);
  const QString key = item->data(0, kKeyRole).toString();
  if (!key.isEmpty()) keys_.remove(key);
  // Later nodes move up: forgetting id 2 in 1, 2, 3 leaves 1, 3, and the Index of node 3 falls
  // from 3 to 2.
  order_.erase(std::remove(order_.begin(), order_.end(), id), order_.end());
  if (highlight_ == id) highlight_ = 0;
  if (editing_ == id) editing_ = 0;
}

void TreeView::showImage(QTreeWidgetItem* item) {
  const int image = item->data(0, kImageRole).toInt();
  item->setIcon(0, images_ ? images_->Picture(image) : QIcon());
}

void TreeView::setCheckboxes(bool on) {
  checkboxes_ = on;
  const bool was = settingCheck_;
  settingCheck_ = true;
  for (QTreeWidgetItem* item : items_) showCheckBox(item);
  settingCheck_ = was;
}

void TreeView::showCheckBox(QTreeWidgetItem* item) {
  const bool was = settingCheck_;
  settingCheck_ = true;
  if (checkboxes_) {
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    const bool checked = item->data(0, kCheckedRole).toBool();
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
  } else {
    item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
    // The box is drawn whenever a check state is present, so clearing the flag alone would leave
    // it visible; an empty QVariant removes it.
    item->setData(0, Qt::CheckStateRole, QVariant());
  }
  settingCheck_ = was;
}

void TreeView::itemChanged(QTreeWidgetItem* item) {
  if (!checkboxes_ || !item) return;
  const bool checked = item->checkState(0) == Qt::Checked;
  if (checked == item->data(0, kCheckedRole).toBool()) return;  // a text or picture change
  // Storing the mark emits itemChanged again; that nested call finds both marks equal and returns.
  // For a user's tick the stored false becomes true here, and NodeCheck is then raised once.
  item->setData(0, kCheckedRole, checked);
  // Tested only after the mark is stored, so a change from code stays silent and the next tick by
  // the user is still compared with the right value.
  if (settingCheck_) return;
  raise("NodeCheck", NodeCheck, handle(item));
}

void TreeView::setImageList(std::shared_ptr<ImageList> images) {
  images_ = std::move(images);
  // Nodes added before the list was set have their picture numbers stored, so their icons can be
  // filled in now.
  for (QTreeWidgetItem* item : std::as_const(items_)) showImage(item);
}

Node TreeView::SelectedItem() const {
  // Reads the selection and not the current item: after setSelected(false) a row can still be
  // current without being selected.
  const QList<QTreeWidgetItem*> selected = tree_->selectedItems();
  return handle(selected.isEmpty() ? nullptr : selected.first());
}

// Works on a copy because setSelected is not const. An invalid node gives error 91.
void TreeView::setSelectedItem(const Node& node) { Node(node).setSelected(true); }

Node TreeView::HitTest(int x, int y) const {
  const QPoint inTree(twipsToPixels(x), twipsToPixels(y));
  // The point is relative to the control, while itemAt expects viewport coordinates, which start
  // inside the frame.
  return handle(tree_->itemAt(tree_->viewport()->mapFrom(tree_, inTree)));
}

Node TreeView::DropHighlight() const { return highlight_ ? Node(tree_, highlight_) : Node(); }

void TreeView::setDropHighlight(const Node& node) {
  // The old mark is removed first, so at most one node carries it; an empty QVariant gives back
  // the normal background. An invalid node therefore just clears the highlight.
  if (QTreeWidgetItem* old = itemOf(highlight_)) old->setData(0, Qt::BackgroundRole, QVariant());
  QTreeWidgetItem* item = node.item();
  highlight_ = item ? item->data(0, kIdRole).toULongLong() : 0;
  if (item) item->setBackground(0, tree_->palette().brush(QPalette::Highlight).color().lighter(160));
}

bool TreeView::Sorted() const { return tree_->isSortingEnabled(); }

void TreeView::setSorted(bool sorted) {
  tree_->setSortingEnabled(sorted);
  // Sets column and direction explicitly, because enabling sorting alone follows the header's
  // current sort indicator. Sorting moves rows only: order_, and with it each node's Index, stays
  // the same.
  if (sorted) tree_->sortByColumn(0, Qt::AscendingOrder);
}

void TreeView::setLabelEdit(LabelEditMode mode) {
  labelEdit_ = mode;
  tree_->setEditTriggers(mode == LabelEditMode::Automatic ? QAbstractItemView::SelectedClicked
                                                          : QAbstractItemView::NoEditTriggers);
}

void TreeView::StartLabelEdit() {
  // With no node selected this gives null and the call does nothing.
  QTreeWidgetItem* item = SelectedItem().item();
  if (!item) return;
  static_cast<TreeWidget*>(tree_)->startEdit(tree_->indexFromItem(item));
}

QLineEdit* TreeView::labelEditor() const {
  auto* w = static_cast<TreeWidget*>(tree_);
  QTreeWidgetItem* item = itemOf(editing_);
  // editing_ keeps its id after an edit has ended, so the view's state is tested as well before
  // the editor is looked up.
  if (!w->editing() || !item) return nullptr;
  return qobject_cast<QLineEdit*>(tree_->indexWidget(tree_->indexFromItem(item)));
}

Node TreeView::editingNode() const { return labelEditor() ? Node(tree_, editing_) : Node(); }

bool TreeView::beforeLabelEdit(QTreeWidgetItem* item) {
  bool cancel = false;
  // The handler sets cancel through the reference. editing_ is changed only for an edit that may
  // go ahead.
  raise("BeforeLabelEdit", BeforeLabelEdit, cancel);
  if (cancel || !itemOf(item->data(0, kIdRole).toULongLong())) return false;
  editing_ = item->data(0, kIdRole).toULongLong();
  return true;
}

bool TreeView::afterLabelEdit(const QString& newString) {
  bool cancel = false;
  raise("AfterLabelEdit", AfterLabelEdit, cancel, newString);
  return !cancel;
}

// --- Manual drag ------------------------------------------------------------------

void TreeView::setDragIcon(DragIcon icon) {
  dragIcon_ = icon;
  // The cursor goes on the viewport, the widget under the pointer. Outside a drag the icon is only
  // stored, and beginning a drag sets it back to Drop.
  if (dragging_) tree_->viewport()->setCursor(icon == DragIcon::Drop ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
}

void TreeView::Drag(int action) {
  if (action == kBeginDrag) {
    if (dragging_) return;
    dragging_ = true;
    // Starting as outside makes the first move within the tree a kDragEnter.
    pointerInside_ = false;
    // Gives kEndDrag a drop point even if no move follows, in the tree's coordinates like the
    // points stored later.
    lastDragPoint_ = tree_->mapFromGlobal(QCursor::pos());
    setDragIcon(DragIcon::Drop);
    return;
  }
  if (!dragging_) return;
  // dropping_ is set while the filter raises DragDrop for a release, so a drag begun and ended
  // inside that handler raises no second DragDrop within the first.
  if (action == kEndDrag && !dropping_) {
    const QPoint at = lastDragPoint_;
    // The drag is over before the handler runs, so the handler may begin a new one; the point was
    // copied for that reason.
    endDrag();
    raise("DragDrop", DragDrop, static_cast<Control&>(*this), pixelsToTwips(at.x()), pixelsToTwips(at.y()));
    return;
  }
  endDrag();
}

void TreeView::endDrag() {
  dragging_ = false;
  pointerInside_ = false;
  tree_->viewport()->unsetCursor();
  static_cast<TreeWidget*>(tree_)->resetState();
}

bool TreeView::filterEvent(QObject* watched, QEvent* event) {
  if (!tree_) return false;
  const bool fromViewport = watched == tree_->viewport();
  if (dragging_ && fromViewport) {
    switch (event->type()) {
      case QEvent::MouseMove: {
        // Positions arrive relative to the viewport, while the drag events report them relative to
        // the control.
        const QPoint at = tree_->viewport()->mapTo(tree_, static_cast<QMouseEvent*>(event)->position().toPoint());
        lastDragPoint_ = at;
        const bool inside = tree_->rect().contains(at);
        // Coming in gives kDragEnter, further moves inside kDragOver, and the first move outside
        // kDragLeave; moves that stay outside raise nothing.
        int state = kDragOver;
        if (inside && !pointerInside_) state = kDragEnter;
        if (!inside && pointerInside_) state = kDragLeave;
        pointerInside_ = inside;
        if (inside || state == kDragLeave)
          raise("DragOver", DragOver, static_cast<Control&>(*this), pixelsToTwips(at.x()), pixelsToTwips(at.y()),
                state);
        return true;
      }
      case QEvent::MouseButtonRelease: {
        const QPoint at = tree_->viewport()->mapTo(tree_, static_cast<QMouseEvent*>(event)->position().toPoint());
        const bool inside = tree_->rect().contains(at);
        // Ended before DragDrop is raised, and also when the release is outside the tree, where
        // the drag just stops without a drop.
        endDrag();
        if (inside) {
          dropping_ = true;
          raise("DragDrop", DragDrop, static_cast<Control&>(*this), pixelsToTwips(at.x()), pixelsToTwips(at.y()));
          dropping_ = false;
        }
        return true;
      }
      // Presses during a drag, such as one of a second button, are swallowed so that they cannot
      // change the selection.
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        return true;
      default:
        break;
    }
  }
  // Handlers run in here may call Drag, so dragging_ can differ from its value at the top and is
  // read again below.
  const bool consumed = Control::filterEvent(watched, event);
  // A drag begun by this very move: the tree itself must not see the move.
  if (dragging_ && fromViewport && event->type() == QEvent::MouseMove) return true;
  return consumed;
}

}  // namespace ui
