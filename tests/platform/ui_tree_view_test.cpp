// The tree view: nodes by key and Index with their relationships and
// pictures, removal of whole branches, label editing with its two vetoes, and
// dragging nodes onto other nodes with the mouse.
#include "ui_test_support.h"

#include "app/clock.h"
#include "runtime/error.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPixmap>
#include <QTreeWidget>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <functional>

namespace {

using uitest::FormTest;

int errorNumber(const std::function<void()>& f) {
  try {
    f();
  } catch (const rt::Error& e) {
    return e.number();
  }
  return 0;
}

QStringList childKeys(const ui::Node& parent) {
  QStringList keys;
  for (ui::Node n = parent.Child(); n; n = n.Next()) keys << n.Key();
  return keys;
}

// A directory of saved connections: Direct Connect above the root group, two
// entries and a group with an entry and a subgroup.
class TreeTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    form = makeForm("frmKivDirectory");
    tree = &form->addTreeView("TreeView1");
    auto images = std::make_shared<ui::ImageList>();
    for (const char* key : {"modem", "serial", "group", "root", "direct", "network"}) {
      QPixmap pm(16, 16);
      pm.fill(Qt::darkCyan);
      images->Add(QIcon(pm), QString::fromLatin1(key));
    }
    tree->setImageList(images);
    ui::TreeNodes& n = tree->Nodes;
    n.Add(QString(), ui::Relationship::Last, "G2", "Device Root", 4);
    n.Add("G2", ui::Relationship::Previous, "DC", "Direct Connect", 5);
    n.Add("G2", ui::Relationship::Child, "o17", "Meter 17", 2);
    n.Add("G2", ui::Relationship::Child, "o18", "Meter 18", 6);
    n.Add("G2", ui::Relationship::Child, "G5", "Field", 3);
    n.Add("G5", ui::Relationship::Child, "o20", "Well 20", 1);
    n.Add("G5", ui::Relationship::Child, "G6", "North", 3);
  }

  void showExpanded() {
    form->resize(320, 480);
    form->Show();
    tree->Nodes("G2").setExpanded(true);
    tree->Nodes("G5").setExpanded(true);
    QCoreApplication::processEvents();
  }

  QPoint pointOf(const QString& key) const {
    return tree->treeWidget()->visualItemRect(tree->Nodes(key).item()).center();
  }

  ui::Form* form = nullptr;
  ui::TreeView* tree = nullptr;
};

TEST_F(TreeTest, NodesByKeyIndexAndRelationship) {
  ui::TreeNodes& n = tree->Nodes;
  EXPECT_EQ(n.Count(), 7);
  EXPECT_EQ(n(1).Key(), "G2");  // Index follows the order the nodes were added
  EXPECT_EQ(n("DC").Index(), 2);
  QTreeWidget* w = tree->treeWidget();
  ASSERT_EQ(w->topLevelItemCount(), 2);
  EXPECT_EQ(w->topLevelItem(0)->text(0), "Direct Connect");  // shown above the root
  EXPECT_EQ(n("DC").Next(), n("G2"));
  EXPECT_EQ(childKeys(n("G2")), (QStringList{"o17", "o18", "G5"}));
  EXPECT_EQ(n("G6").Parent().Key(), "G5");
  EXPECT_EQ(n("G6").Root().Key(), "G2");
  EXPECT_EQ(n("o18").FirstSibling().Key(), "o17");
  EXPECT_EQ(n("o18").LastSibling().Key(), "G5");
  EXPECT_FALSE(n("o17").Previous());
  EXPECT_FALSE(n("G6").Child());
  EXPECT_EQ(n("G5").Children(), 2);

  n.Add("o20", ui::Relationship::First, "o21", "Well 21", 1);
  n.Add("o17", ui::Relationship::Next, "o22", "Meter 22", 2);
  n.Add("G6", ui::Relationship::Last, "G7", "South", 3);
  n.Add("o18", ui::Relationship::Previous, "o23", "Meter 23", 2);
  n.Add(ui::Node(), ui::Relationship::First, "G8", "Loose", 3);
  EXPECT_EQ(childKeys(n("G5")), (QStringList{"o21", "o20", "G6", "G7"}));
  EXPECT_EQ(childKeys(n("G2")), (QStringList{"o17", "o22", "o23", "o18", "G5"}));
  EXPECT_EQ(w->topLevelItem(0)->text(0), "Loose");
  EXPECT_EQ(n.Count(), 12);

  struct Case {
    const char* what;
    std::function<void()> call;
    int number;
  };
  const Case cases[] = {
      {"key used already", [&] { n.Add("G2", ui::Relationship::Child, "o17", "Again"); }, 35602},
      {"relative missing", [&] { n.Add("G99", ui::Relationship::Child, "o99", "Lost"); }, 35601},
      {"key missing", [&] { n("o99"); }, 35601},
      {"index beyond", [&] { n(13); }, 35600},
      {"image key missing", [&] { n("o17").setImage("printer"); }, 35601},
  };
  for (const Case& c : cases) EXPECT_EQ(errorNumber(c.call), c.number) << c.what;
  EXPECT_FALSE(n.find("o99"));
}

TEST_F(TreeTest, RemovingANodeTakesItsBranchAndRenumbers) {
  ui::TreeNodes& n = tree->Nodes;
  ui::Node group = n("G5");
  ui::Node inner = n("G6");
  ui::Node kept = n("o18");
  n.Remove("G5");
  EXPECT_EQ(n.Count(), 4);
  EXPECT_FALSE(group.isValid());
  EXPECT_FALSE(inner.isValid());
  EXPECT_FALSE(n.find("o20"));
  EXPECT_EQ(errorNumber([&] { inner.Text(); }), 91);
  EXPECT_EQ(errorNumber([&] { n.Remove(group); }), 35601);
  EXPECT_EQ(kept.Index(), 4);
  // A key freed by a removal can be used again.
  n.Add("G2", ui::Relationship::Child, "G5", "Field again", 3);
  EXPECT_EQ(n("G5").Index(), 5);
  // As the directory clears its tree: the first node, until none is left.
  while (n.Count() > 0) n.Remove(1);
  EXPECT_EQ(tree->treeWidget()->topLevelItemCount(), 0);
  EXPECT_FALSE(kept.isValid());
}

TEST_F(TreeTest, NodesShowThePicturesOfTheImageList) {
  ui::Node meter = tree->Nodes("o17");
  EXPECT_EQ(meter.Image(), 2);
  EXPECT_FALSE(meter.item()->icon(0).isNull());
  meter.setImage("network");
  EXPECT_EQ(meter.Image(), 6);
  tree->setImageList(nullptr);
  EXPECT_TRUE(meter.item()->icon(0).isNull());
  auto later = std::make_shared<ui::ImageList>();
  QPixmap pm(16, 16);
  pm.fill(Qt::red);
  for (int i = 0; i < 6; ++i) later->Add(QIcon(pm));
  tree->setImageList(later);
  EXPECT_FALSE(meter.item()->icon(0).isNull());
  EXPECT_TRUE(tree->Nodes.Add("G2", ui::Relationship::Child, "o30", "No picture").item()->icon(0).isNull());
}

TEST_F(TreeTest, LabelEditCanBeRefusedBeforeAndAfter) {
  showExpanded();
  // The directory's rules: a click-to-edit opens only on the second attempt on
  // the same node, never on nodes 1 and 2; a rename opens at once; an empty
  // label after trimming cancels the edit.
  bool allow = false;
  int lastAttempt = 0;
  int attempts = 0;
  tree->BeforeLabelEdit = [&](bool& cancel) {
    ++attempts;
    const int index = tree->SelectedItem().Index();
    if (!allow) cancel = index == 1 || index == 2 || index != lastAttempt;
    lastAttempt = index;
  };
  QStringList typed;
  tree->AfterLabelEdit = [&](bool& cancel, const QString& newString) {
    typed << newString;
    cancel = newString.trimmed().isEmpty();
  };
  const auto finishEdit = [&](const QString& text) {
    QLineEdit* editor = tree->labelEditor();
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    uitest::pressKey(editor, Qt::Key_Return, "\r");
    app::doEvents();  // the editor commits once the key is done
  };

  ui::Node meter = tree->Nodes("o17");
  tree->setSelectedItem(meter);
  tree->StartLabelEdit();
  EXPECT_EQ(tree->labelEditor(), nullptr);
  tree->StartLabelEdit();
  EXPECT_EQ(tree->editingNode(), meter);
  finishEdit("   ");
  EXPECT_EQ(meter.Text(), "Meter 17");
  EXPECT_EQ(tree->labelEditor(), nullptr);

  allow = true;
  tree->StartLabelEdit();
  finishEdit("Meter 17A ");
  EXPECT_EQ(meter.Text(), "Meter 17A ");  // the label as typed
  EXPECT_EQ(typed, (QStringList{"   ", "Meter 17A "}));

  allow = false;
  tree->setSelectedItem(tree->Nodes("G2"));
  tree->StartLabelEdit();
  tree->StartLabelEdit();
  EXPECT_EQ(tree->labelEditor(), nullptr);

  // Automatic label edit: a click on the selected node, after the double-click time.
  ui::Node other = tree->Nodes("o18");
  tree->setSelectedItem(other);
  const auto clickAndWait = [&] {
    const int before = attempts;
    uitest::userClick(tree->treeWidget()->viewport(), pointOf("o18"));
    QElapsedTimer t;
    t.start();
    while (attempts == before && t.elapsed() < 10000) app::doEvents();
  };
  clickAndWait();
  EXPECT_EQ(tree->labelEditor(), nullptr);
  clickAndWait();
  EXPECT_EQ(tree->editingNode(), other);
  finishEdit("Meter 18B");
  EXPECT_EQ(other.Text(), "Meter 18B");

  tree->setLabelEdit(ui::TreeView::LabelEditMode::Manual);
  EXPECT_EQ(tree->treeWidget()->editTriggers(), QAbstractItemView::NoEditTriggers);
}

// The drag rules of the directory: a fixed node cannot be dragged; nothing
// drops on itself, on Direct Connect, or a group on an entry. A drop of an
// entry on a group makes it the group's first child.
class DragTest : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    tree->MouseMove = [this](int button, int, int x, int y) {
      if (tree->Dragging() || button != ui::kLeftButton || !tree->HitTest(x, y)) return;
      const QString label = tree->SelectedItem().Text().toUpper();
      if (label == "DEVICE ROOT" || label == "DIRECT CONNECT") return;
      tree->Drag(ui::kBeginDrag);
    };
    tree->DragOver = [this](ui::Control& source, int x, int y, int state) {
      EXPECT_EQ(&source, tree);
      states << state;
      selectedDuringDrag << tree->SelectedItem().Key();
      tree->setDragIcon(allowed(tree->HitTest(x, y)) ? ui::DragIcon::Drop : ui::DragIcon::NoDrop);
      icons << (tree->dragIcon() == ui::DragIcon::Drop ? "drop" : "no drop");
      tree->setDropHighlight(tree->HitTest(x, y));
    };
    tree->DragDrop = [this](ui::Control&, int x, int y) {
      ui::Node target = tree->HitTest(x, y);
      ui::Node dragged = tree->SelectedItem();
      drops << (target ? target.Key() : QString());
      if (allowed(target) && target.Key().startsWith('G') && dragged.Key().startsWith('o')) {
        const QString key = dragged.Key(), text = dragged.Text();
        const int image = dragged.Image();
        tree->Nodes.Remove(dragged);
        ui::Node moved = target.Children() > 0
                             ? tree->Nodes.Add(target.Child(), ui::Relationship::Previous, key, text, image)
                             : tree->Nodes.Add(target, ui::Relationship::Child, key, text, image);
        moved.setSelected(true);
      }
      tree->setDropHighlight({});
      tree->Drag(ui::kEndDrag);
    };
    showExpanded();
  }

  bool allowed(const ui::Node& target) const {
    const ui::Node dragged = tree->SelectedItem();
    if (!target || target == dragged || target.Key() == "DC") return false;
    return !(target.Key().startsWith('o') && dragged.Key().startsWith('G'));
  }

  void press(const QPoint& at) {
    uitest::mouseEvent(viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  }
  void moveTo(const QPoint& at) {
    uitest::mouseEvent(viewport(), QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
  }
  void release(const QPoint& at) {
    uitest::mouseEvent(viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  }
  QWidget* viewport() const { return tree->treeWidget()->viewport(); }

  QList<int> states;
  QStringList icons, drops, selectedDuringDrag;
};

TEST_F(DragTest, AnEntryDroppedOnAGroupBecomesItsFirstEntry) {
  press(pointOf("o17"));
  moveTo(pointOf("o17") + QPoint(0, 2));
  ASSERT_TRUE(tree->Dragging());
  moveTo(pointOf("G5"));
  moveTo(pointOf("DC"));
  moveTo(pointOf("G5"));
  release(pointOf("G5"));
  EXPECT_EQ(states, (QList<int>{ui::kDragEnter, ui::kDragOver, ui::kDragOver}));
  EXPECT_EQ(icons, (QStringList{"drop", "no drop", "drop"}));
  EXPECT_EQ(selectedDuringDrag, (QStringList{"o17", "o17", "o17"}));
  EXPECT_EQ(drops, QStringList{"G5"});
  EXPECT_EQ(childKeys(tree->Nodes("G5")), (QStringList{"o17", "o20", "G6"}));
  EXPECT_EQ(childKeys(tree->Nodes("G2")), (QStringList{"o18", "G5"}));
  EXPECT_EQ(tree->SelectedItem().Key(), "o17");
  EXPECT_FALSE(tree->Dragging());
  EXPECT_FALSE(tree->DropHighlight());
  EXPECT_FALSE(viewport()->testAttribute(Qt::WA_SetCursor));
}

TEST_F(DragTest, AGroupOverAnEntryShowsNoDropAndLeavingTheTreeDropsNothing) {
  press(pointOf("G6"));
  moveTo(pointOf("G6") + QPoint(0, 2));
  ASSERT_TRUE(tree->Dragging());
  moveTo(pointOf("o18"));
  EXPECT_EQ(tree->DropHighlight().Key(), "o18");
  const QPoint outside(-40, -40);
  moveTo(outside);
  release(outside);
  EXPECT_EQ(states, (QList<int>{ui::kDragEnter, ui::kDragLeave}));
  EXPECT_EQ(icons.first(), "no drop");
  EXPECT_TRUE(drops.isEmpty());
  EXPECT_FALSE(tree->Dragging());
  EXPECT_EQ(tree->Nodes("G6").Parent().Key(), "G5");
}

TEST_F(DragTest, TheRootIsNotDraggedAndTheSelectionStaysWhileTheMouseMoves) {
  press(pointOf("G2"));
  moveTo(pointOf("o18"));
  moveTo(pointOf("G5"));
  EXPECT_FALSE(tree->Dragging());
  EXPECT_EQ(tree->SelectedItem().Key(), "G2");
  release(pointOf("G5"));
  EXPECT_TRUE(states.isEmpty());
  EXPECT_TRUE(drops.isEmpty());
}

TEST_F(TreeTest, ClicksAndTheKeyboardRaiseNodeClick) {
  showExpanded();
  QStringList clicked;
  tree->NodeClick = [&](ui::Node node) { clicked << node.Key(); };
  int clicks = 0;
  tree->Click = [&] { ++clicks; };
  uitest::userClick(tree->treeWidget()->viewport(), pointOf("o18"));
  EXPECT_EQ(tree->SelectedItem().Key(), "o18");
  tree->treeWidget()->setFocus();
  uitest::pressKey(tree->treeWidget(), Qt::Key_Down);
  tree->setSelectedItem(tree->Nodes("o17"));  // code: no NodeClick
  EXPECT_EQ(clicked, (QStringList{"o18", "G5"}));
  EXPECT_EQ(clicks, 1);
  const QPoint at = pointOf("o20");
  EXPECT_EQ(tree->HitTest(ui::pixelsToTwips(at.x() + tree->treeWidget()->viewport()->x()),
                          ui::pixelsToTwips(at.y() + tree->treeWidget()->viewport()->y()))
                .Key(),
            "o20");
}

// Check boxes: a tick of the user's raises NodeCheck once, a mark the
// program sets raises nothing (so a handler that propagates marks does not
// run again), nodes added later get a box too, and expanding raises Expand.
TEST_F(TreeTest, CheckBoxesRaiseNodeCheckOnlyForTheUsersTick) {
  tree->setCheckboxes(true);
  showExpanded();
  QStringList checked;
  tree->NodeCheck = [&](ui::Node node) {
    checked << node.Key() + (node.Checked() ? "+" : "-");
    for (ui::Node c = node.Child(); c; c = c.Next()) c.setChecked(node.Checked());
  };
  // The user clicks the check box of "Field".
  QTreeWidget* w = tree->treeWidget();
  QTreeWidgetItem* field = tree->Nodes("G5").item();
  const QRect row = w->visualItemRect(field);
  QStyleOptionViewItem option;
  option.initFrom(w);
  option.rect = row;
  option.features |= QStyleOptionViewItem::HasCheckIndicator;
  const QRect box = w->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, w);
  uitest::userClick(w->viewport(), box.center());
  EXPECT_EQ(checked, QStringList{"G5+"});
  EXPECT_TRUE(tree->Nodes("o20").Checked());
  EXPECT_TRUE(tree->Nodes("G6").Checked());
  tree->Nodes("G5").setChecked(false);
  EXPECT_EQ(checked, QStringList{"G5+"});
  EXPECT_FALSE(tree->Nodes("G5").Checked());
  ui::Node later = tree->Nodes.Add("G6", ui::Relationship::Child, "o30", "Well 30");
  EXPECT_EQ(later.item()->flags() & Qt::ItemIsUserCheckable, Qt::ItemIsUserCheckable);
  QStringList expanded;
  tree->Expand = [&](ui::Node node) { expanded << node.Key(); };
  tree->Nodes("G6").setExpanded(true);
  EXPECT_EQ(expanded, QStringList{"G6"});
}

}  // namespace

namespace {

// Qt deletes the window that holds the tree before the tree control goes (a
// form's window closed first): the control lets go of its widget, the
// widget's tear-down events reach no handler, and the control's own end and
// its node handles touch nothing freed.
TEST(TreeViewLifetime, AWidgetDeletedBeforeItsControlLeavesTheControlSafe) {
  auto* window = new QWidget;
  auto tree = std::make_unique<ui::TreeView>(window);
  tree->Nodes.Add(QString(), ui::Relationship::Last, "R", "Root");
  const ui::Node root = tree->Nodes("R");
  int clicks = 0;
  tree->NodeClick = [&clicks](ui::Node) { ++clicks; };
  window->show();
  tree->treeWidget()->setFocus();
  QCoreApplication::processEvents();
  delete window;
  EXPECT_EQ(tree->treeWidget(), nullptr);
  EXPECT_FALSE(root);
  EXPECT_EQ(clicks, 0);
  tree.reset();
}

}  // namespace
