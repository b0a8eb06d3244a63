// ui::TreeView: a tree of nodes with keys, labels and pictures, on a
// QTreeWidget. Its Nodes collection adds nodes relative to others, finds them
// by key or by their Index (from 1, in the order they were added), removes
// them with everything under them. Labels can be edited in place, with a veto
// before and after the edit; nodes can be dragged onto other nodes with the
// manual drag of the classic tree (Drag, DragOver, DragDrop, HitTest,
// DropHighlight).
//
// A Node is a handle: it stays safe to hold when its node is removed (it then
// reads as invalid, and using it is rt::Error 91).
//
// With Checkboxes on, every node has a check box. The user's tick or clear
// raises NodeCheck; a check mark the program sets (Node::setChecked) raises
// nothing, so a handler that propagates marks does not call itself again.
#pragma once

#include "ui/control.h"
#include "ui/image_list.h"
#include "ui/tree_item_handle.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QTreeWidget>
#include <memory>
#include <vector>

class QTreeWidgetItem;
class QLineEdit;

namespace ui {

class TreeView;

// Where Nodes.Add puts a node, relative to another.
enum class Relationship {
  First = 0,     // first among the relative's siblings
  Last = 1,      // last among the relative's siblings
  Next = 2,      // right after the relative
  Previous = 3,  // right before the relative
  Child = 4,     // last child of the relative
};

// Key, Text, Tag and Selected come with the handle; it is invalid for a
// handle to no node, or to a node that has been removed.
class Node : public TreeItemHandle<Node> {
 public:
  Node() = default;

  // The picture's number in the tree's image list (0: none).
  int Image() const;
  void setImage(int image);
  // By the picture's key in the image list.
  void setImage(const QString& key);
  // The node's position in the Nodes collection (from 1).
  int Index() const;

  // Invalid handles where there is no such node.
  Node Parent() const;
  Node Child() const;  // the first child
  int Children() const;
  Node Next() const;
  Node Previous() const;
  Node FirstSibling() const;
  Node LastSibling() const;
  Node Root() const;

  bool Expanded() const;
  void setExpanded(bool expanded);
  // The node's check mark (Checkboxes on); setting it raises no NodeCheck.
  bool Checked() const;
  void setChecked(bool checked);
  // Expands the node's ancestors and scrolls it into view.
  void EnsureVisible();

  // The Qt item underneath, or null.
  QTreeWidgetItem* item() const;

 private:
  friend class TreeView;
  friend class TreeNodes;
  Node(QTreeWidget* tree, quint64 id) : tree_(tree), id_(id) {}
  Node handle(QTreeWidgetItem* item) const;

  QPointer<QTreeWidget> tree_;
  quint64 id_ = 0;
};

// The Nodes collection of a TreeView.
class TreeNodes {
 public:
  // Adds a node; `relative` empty (or an invalid Node) adds it at the top
  // level (First: before the other top-level nodes, otherwise after them).
  // A key used already is rt::Error 35602, a relative key that is no node's 35601.
  Node Add(const QString& relative, Relationship relationship, const QString& key, const QString& text,
           int image = 0);
  Node Add(const Node& relative, Relationship relationship, const QString& key, const QString& text,
           int image = 0);
  // The node of that key (compared exactly); rt::Error 35601 when none.
  Node operator()(const QString& key) const;
  // The node at that Index (from 1); rt::Error 35600 outside.
  Node operator()(int index) const;
  // The node of that key, or an invalid handle.
  Node find(const QString& key) const;
  int Count() const;
  // Removes the node with everything under it.
  void Remove(const Node& node);
  void Remove(const QString& key);
  void Remove(int index);
  void Clear();

 private:
  friend class TreeView;
  explicit TreeNodes(TreeView& tree) : tree_(tree) {}
  TreeView& tree_;
};

// The pictures a drag shows while the pointer is over the tree.
enum class DragIcon { Drop, NoDrop };
// The actions of Drag.
enum DragAction : int { kCancelDrag = 0, kBeginDrag = 1, kEndDrag = 2 };
// The States of DragOver.
enum DragState : int { kDragEnter = 0, kDragLeave = 1, kDragOver = 2 };

class TreeView : public Control {
 public:
  explicit TreeView(QWidget* parent);
  ~TreeView() override;

  TreeNodes Nodes;

  // The selected node, or an invalid handle.
  Node SelectedItem() const;
  void setSelectedItem(const Node& node);
  // The node at a point of the tree (twips from its top left corner), or an invalid handle.
  Node HitTest(int x, int y) const;
  // The node shown as the drop target, or an invalid handle.
  Node DropHighlight() const;
  void setDropHighlight(const Node& node);
  // Every node has a check box (nodes added later too).
  bool Checkboxes() const { return checkboxes_; }
  void setCheckboxes(bool on);
  // Keeps every level of the tree in label order.
  bool Sorted() const;
  void setSorted(bool sorted);
  std::shared_ptr<ImageList> imageList() const { return images_; }
  void setImageList(std::shared_ptr<ImageList> images);

  // Label editing. Automatic: a click on the selected node starts it (as do
  // StartLabelEdit); Manual: only StartLabelEdit does.
  enum class LabelEditMode { Automatic = 0, Manual = 1 };
  LabelEditMode LabelEdit() const { return labelEdit_; }
  void setLabelEdit(LabelEditMode mode);
  // Starts editing the selected node's label (BeforeLabelEdit can refuse).
  void StartLabelEdit();
  // The editor of the label being edited, or null.
  QLineEdit* labelEditor() const;
  // The node whose label is being edited, or an invalid handle.
  Node editingNode() const;

  // The manual drag: kBeginDrag while a mouse button is held (from MouseMove
  // or MouseDown) starts it; the pointer's moves over the tree then raise
  // DragOver, and releasing the button over the tree raises DragDrop.
  // kEndDrag drops where the pointer is; kCancelDrag ends without a drop.
  void Drag(int action = kBeginDrag);
  bool Dragging() const { return dragging_; }
  DragIcon dragIcon() const { return dragIcon_; }
  void setDragIcon(DragIcon icon);

  // --- Events ---
  // A node was clicked, or selected with the keyboard.
  std::function<void(Node node)> NodeClick;
  // The user ticked or cleared a node's check box (Checkboxes on).
  std::function<void(Node node)> NodeCheck;
  // A node was expanded, by the user or by code.
  std::function<void(Node node)> Expand;
  // A node was collapsed, by the user or by code.
  std::function<void(Node node)> Collapse;
  // The edit of the selected node's label is about to start; Cancel refuses it.
  std::function<void(bool& Cancel)> BeforeLabelEdit;
  // The edit ended with NewString typed; Cancel keeps the old label.
  std::function<void(bool& Cancel, const QString& NewString)> AfterLabelEdit;
  // x and y in twips from the tree's top left corner; State is a DragState.
  std::function<void(Control& Source, int x, int y, int State)> DragOver;
  std::function<void(Control& Source, int x, int y)> DragDrop;

  QTreeWidget* treeWidget() const { return tree_; }

 protected:
  bool filterEvent(QObject* watched, QEvent* event) override;
  bool clicksFromMouse() const override { return true; }

 private:
  friend class Node;
  friend class TreeNodes;
  friend class TreeWidget;
  friend class LabelDelegate;

  QTreeWidgetItem* itemOf(quint64 id) const { return items_.value(id, nullptr); }
  Node handle(QTreeWidgetItem* item) const;
  void forget(QTreeWidgetItem* item);
  void showImage(QTreeWidgetItem* item);
  void showCheckBox(QTreeWidgetItem* item);
  void itemChanged(QTreeWidgetItem* item);
  bool beforeLabelEdit(QTreeWidgetItem* item);
  bool afterLabelEdit(const QString& newString);
  void endDrag();
  // The widget is being deleted: no hook of it reaches this control any more.
  void widgetGone();
  QPoint twipsPoint(const QPoint& viewportPoint) const;

  QTreeWidget* tree_;
  std::shared_ptr<ImageList> images_;
  QHash<quint64, QTreeWidgetItem*> items_;
  QHash<QString, quint64> keys_;
  std::vector<quint64> order_;
  quint64 nextId_ = 1;
  quint64 highlight_ = 0;
  quint64 editing_ = 0;
  LabelEditMode labelEdit_ = LabelEditMode::Automatic;
  bool checkboxes_ = false;
  bool settingCheck_ = false;  // the program sets a check mark: no NodeCheck
  bool dragging_ = false;
  bool dropping_ = false;
  bool pointerInside_ = false;
  QPoint lastDragPoint_;
  DragIcon dragIcon_ = DragIcon::Drop;
};

}  // namespace ui
