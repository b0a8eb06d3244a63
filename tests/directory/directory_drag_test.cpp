// Drag and drop in the device directory, with the mouse on the real tree: the
// moves it makes in the tree and the database (which agree afterwards: a
// rebuild from the database shows the same tree), and the drops it refuses.
#include "directory_fixture.h"

namespace {

using namespace dirtest;

class DirectoryDragTest : public DirectoryTest {
 protected:
  //   G1 Device Root: o10 A (1), o11 B (2), o12 C (3)   + the direct-connect row (0)
  //     G5 Field (1): o20 F1 (1), o21 F2 (2)
  //       G7 North (1)
  //         G8 Deep (1)
  //     G6 Plant (2): o30 P1 (1)
  //       G9 North (1)
  //         G11 Sub (1)
  void SetUp() override {
    DirectoryTest::SetUp();
    sql(QStringLiteral(
        "INSERT INTO tGroupDef VALUES (5, 'Field', 1, 1), (6, 'Plant', 1, 2), (7, 'North', 5, 1),"
        "  (8, 'Deep', 7, 1), (9, 'North', 6, 1), (11, 'Sub', 9, 1);"
        "INSERT INTO tCommDef (KivID, Tag, Comm_Port, GroupID, Sequence) VALUES "
        "  (10, 'A', 1, 1, 1), (11, 'B', 0, 1, 2), (12, 'C', -1, 1, 3), (20, 'F1', 1, 5, 1),"
        "  (21, 'F2', 1, 5, 2), (30, 'P1', 1, 6, 1);"));
  }

  frmKivDirectory& open() {
    frmKivDirectory& d = openDirectory();
    d.resize(420, 900);
    d.TreeView1->treeWidget()->expandAll();
    QCoreApplication::processEvents();
    return d;
  }

  struct Drag {
    bool started = false;
    bool dropIcon = false;
  };

  // Presses on `from`, moves off it far enough to start a drag, moves over
  // `to` and releases there. Tells whether the drag started and which
  // picture the pointer showed over the target.
  Drag drag(frmKivDirectory& d, const QString& from, const QString& to) {
    Drag result;
    QWidget* vp = viewport(d);
    const QPoint start = pointOf(d, from);
    const QPoint target = pointOf(d, to);
    mouseEvent(vp, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    mouseEvent(vp, QEvent::MouseMove, start + QPoint(8, 0), Qt::NoButton, Qt::LeftButton);
    result.started = d.TreeView1->Dragging();
    mouseEvent(vp, QEvent::MouseMove, target, Qt::NoButton, Qt::LeftButton);
    result.dropIcon = d.TreeView1->dragIcon() == ui::DragIcon::Drop;
    if (result.started) {
      EXPECT_TRUE(d.mDragging);
    }
    mouseEvent(vp, QEvent::MouseButtonRelease, target, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(d.TreeView1->Dragging());
    EXPECT_FALSE(d.mDragging);
    EXPECT_FALSE(d.TreeView1->DropHighlight().isValid());
    return result;
  }

  // The tree as a fresh load builds it from the database.
  QStringList reloadedTree() {
    ui::unloadForm(QString::fromLatin1(frmKivDirectory::kName));
    flushDeletes();
    frmKivDirectory& d = open();
    return treeLines(d);
  }

  qint64 value(const char* query) { return scalar(QString::fromLatin1(query)).toLongLong(); }
};

TEST_F(DirectoryDragTest, Moves) {
  struct Case {
    const char* dragged;
    const char* target;
    QStringList tree;  // the whole tree after the drop (indented keys)
    const char* check;  // a query that must give 1 afterwards
  } cases[] = {
      // An entry onto an entry of another group: right after it, in its
      // group, whose entries are numbered in tree order.
      {"o10", "o20",
       {"DC", "G1", "  o11", "  o12", "  G5", "    o20", "    o10", "    o21", "    G7", "      G8", "  G6", "    o30",
        "    G9", "      G11"},
       "SELECT GroupID = 5 AND (SELECT Sequence FROM tCommDef WHERE KivID = 20) = 1 AND Sequence = 2 AND"
       " (SELECT Sequence FROM tCommDef WHERE KivID = 21) = 3 FROM tCommDef WHERE KivID = 10"},
      // An entry onto a group: its first entry; the others follow in their former order.
      {"o30", "G5",
       {"DC", "G1", "  o10", "  o11", "  o12", "  G5", "    o30", "    o20", "    o21", "    G7", "      G8", "  G6",
        "    G9", "      G11"},
       "SELECT GroupID = 5 AND Sequence = 1 AND (SELECT Sequence FROM tCommDef WHERE KivID = 20) = 2 AND"
       " (SELECT Sequence FROM tCommDef WHERE KivID = 21) = 3 FROM tCommDef WHERE KivID = 30"},
      // An entry onto its own group: to the top.
      {"o12", "G1",
       {"DC", "G1", "  o12", "  o10", "  o11", "  G5", "    o20", "    o21", "    G7", "      G8", "  G6", "    o30",
        "    G9", "      G11"},
       "SELECT Sequence = 1 AND (SELECT Sequence FROM tCommDef WHERE KivID = 10) <"
       " (SELECT Sequence FROM tCommDef WHERE KivID = 11) FROM tCommDef WHERE KivID = 12"},
      // A group onto a group: after its entries, before its other subgroups, with all its content.
      {"G7", "G6",
       {"DC", "G1", "  o10", "  o11", "  o12", "  G5", "    o20", "    o21", "  G6", "    o30", "    G7", "      G8",
        "    G9", "      G11"},
       "SELECT ParentGroupID = 6 AND Sequence = 1 AND (SELECT Sequence FROM tGroupDef WHERE GroupID = 9) = 2"
       " FROM tGroupDef WHERE GroupID = 7"},
      // An entry of the root onto an entry of the root, further down.
      {"o10", "o12",
       {"DC", "G1", "  o11", "  o12", "  o10", "  G5", "    o20", "    o21", "    G7", "      G8", "  G6", "    o30",
        "    G9", "      G11"},
       "SELECT Sequence = 3 FROM tCommDef WHERE KivID = 10"},
  };
  for (const Case& c : cases) {
    SetUp();
    frmKivDirectory& d = open();
    const Drag result = drag(d, QString::fromLatin1(c.dragged), QString::fromLatin1(c.target));
    EXPECT_TRUE(result.started) << c.dragged;
    EXPECT_TRUE(result.dropIcon) << c.dragged << " on " << c.target;
    QStringList shown;
    for (const QString& line : treeLines(d)) {
      const int indent = static_cast<int>(line.size() - line.trimmed().size());
      shown << QString(indent, QLatin1Char(' ')) + line.trimmed().section(QLatin1Char(' '), 0, 0);
    }
    EXPECT_EQ(shown, c.tree) << c.dragged << " on " << c.target;
    EXPECT_EQ(d.TreeView1->SelectedItem().Key(), QString::fromLatin1(c.dragged));
    EXPECT_EQ(value(c.check), 1) << c.check;
    EXPECT_TRUE(messages->messages.empty()) << messages->texts().join('\n').toStdString();
    // The database and the tree agree.
    const QStringList after = treeLines(d);
    EXPECT_EQ(reloadedTree(), after) << c.dragged << " on " << c.target;
    TearDown();
  }
}

TEST_F(DirectoryDragTest, RefusedDrops) {
  struct Case {
    const char* dragged;
    const char* target;
    bool starts;
  } cases[] = {
      {"G7", "G8", true},    // a group onto its own subgroup
      {"G5", "G8", true},    // ... at any depth
      {"G7", "G11", true},   // a group onto a group under a namesake of the dragged group
      {"G5", "o30", true},   // a group onto an entry
      {"o10", "DC", true},   // anything onto Direct Connect
      {"o10", "o10", true},  // onto itself
      {"G1", "G6", false},   // the root group is not dragged
      {"DC", "G6", false},   // nor Direct Connect
  };
  for (const Case& c : cases) {
    SetUp();
    frmKivDirectory& d = open();
    const QStringList before = treeLines(d);
    const qint64 groups = value("SELECT total(ParentGroupID * 100 + Sequence) FROM tGroupDef");
    const qint64 entries = value("SELECT total(GroupID * 100 + Sequence) FROM tCommDef");
    const Drag result = drag(d, QString::fromLatin1(c.dragged), QString::fromLatin1(c.target));
    EXPECT_EQ(result.started, c.starts) << c.dragged << " on " << c.target;
    if (c.starts) {
      EXPECT_FALSE(result.dropIcon) << c.dragged << " on " << c.target;
    }
    EXPECT_EQ(treeLines(d), before) << c.dragged << " on " << c.target;
    EXPECT_EQ(value("SELECT total(ParentGroupID * 100 + Sequence) FROM tGroupDef"), groups);
    EXPECT_EQ(value("SELECT total(GroupID * 100 + Sequence) FROM tCommDef"), entries);
    EXPECT_TRUE(messages->messages.empty());
    TearDown();
  }
}

TEST_F(DirectoryDragTest, TargetIsChildJudgesByTheLabelsOfTheTargetsAncestors) {
  frmKivDirectory& d = open();
  const auto node = [&](const char* key) { return d.TreeView1->Nodes(QString::fromLatin1(key)); };
  EXPECT_TRUE(d.TargetIsChild(node("G7"), node("G8")));
  EXPECT_TRUE(d.TargetIsChild(node("G9"), node("G8")));  // another group labelled North
  EXPECT_FALSE(d.TargetIsChild(node("G8"), node("G7")));
  EXPECT_FALSE(d.TargetIsChild(node("G5"), node("o20")));  // entries never
  EXPECT_FALSE(d.TargetIsChild(node("G5"), node("G6")));
}

}  // namespace
