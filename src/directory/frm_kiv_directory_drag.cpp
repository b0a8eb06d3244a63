// Regrouping the device directory by drag and drop: an entry dropped on an
// entry takes its place right after it, in that entry's group; an entry
// dropped on a group becomes its first entry; a group dropped on a group
// becomes its first subgroup. The move is written at once (GroupID or
// ParentGroupID, and Sequence renumbered in tree order) and the tree follows.
#include "directory/frm_kiv_directory.h"

#include "runtime/convert.h"
#include "runtime/error.h"
#include "ui/interaction.h"

namespace {

const QString kForm = QString::fromLatin1(frmKivDirectory::kName);

void report(const char* procedure, const rt::Error& e) {
  ui::reportError(kForm + QLatin1Char(':') + QString::fromLatin1(procedure) + QStringLiteral(" Error "), e);
}

// Near the top of the tree a drag scrolls up, elsewhere down.
constexpr int kScrollUpZone = 300;  // twips

// The same node again, under the same key, label and picture.
struct NodeCopy {
  QString key, text;
  int image = 0;
  explicit NodeCopy(const ui::Node& n) : key(n.Key()), text(n.Text()), image(n.Image()) {}
};

// Writes the row whose `keyColumn` is `movedId` as the first (Sequence 1)
// under the parent whose number `parentColumn` holds: the parent's rows make
// room at the top first, in their order from Sequence 2 (without the moved
// row's own where `skipMoved`).
void moveToTop(db::Recordset& rs, const QString& keyColumn, const QString& parentColumn, qint32 movedId,
               qint32 parentId, bool skipMoved) {
  rs.Filter(QString());
  rs.Requery();
  rs.Filter(QStringLiteral("[%1] = ").arg(parentColumn) + QString::number(parentId));
  rs.Sort(QStringLiteral("[Sequence]"));
  qint32 sequence = 2;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
    if (skipMoved && rs.Fields(keyColumn).Value().toLongLong() == movedId) continue;
    rs.Fields(QStringLiteral("Sequence")) = sequence++;
    rs.Update();
  }
  rs.Sort(QString());

  rs.Filter(QString());
  rs.Requery();
  rs.Filter(QStringLiteral("[%1] = ").arg(keyColumn) + QString::number(movedId));
  if (!rs.Eof()) {
    rs.Fields(parentColumn) = parentId;
    rs.Fields(QStringLiteral("Sequence")) = 1;
    rs.Update();
  }
}

}  // namespace

bool frmKivDirectory::TargetIsChild(const ui::Node& dragged, const ui::Node& target) {
  try {
    if (!dragged || !target || !isGroupKey(dragged.Key()) || !isGroupKey(target.Key())) return false;
    const QString label = dragged.Text();
    for (ui::Node n = target.Parent(); n; n = n.Parent())
      if (n.Text() == label) return true;
  } catch (const rt::Error& e) {
    report("TargetIsChild", e);
  }
  return false;
}

bool frmKivDirectory::dropAllowed(const ui::Node& dragged, const ui::Node& target) {
  if (!target || !dragged) return false;
  const QString targetKey = target.Key();
  if (targetKey == dragged.Key()) return false;
  if (isDeviceKey(targetKey) && isGroupKey(dragged.Key())) return false;
  if (targetKey == QLatin1String("DC")) return false;
  return !TargetIsChild(dragged, target);
}

void frmKivDirectory::TreeView1_DragOver(ui::Control& Source, int x, int y, int State) {
  if (State == ui::kDragEnter) mDragging = true;
  if (State == ui::kDragLeave) mDragging = false;
  try {
    const ui::Node target = TreeView1->HitTest(x, y);
    const ui::Node dragged = TreeView1->SelectedItem();
    const bool drop = dropAllowed(dragged, target);
    if (target) {
      ui::Node sibling = y >= kScrollUpZone ? target.Next() : target.Previous();
      if (sibling) sibling.EnsureVisible();
    }
    TreeView1->setDragIcon(drop ? ui::DragIcon::Drop : ui::DragIcon::NoDrop);
    TreeView1->setDropHighlight(target);
  } catch (const rt::Error& e) {
    report("TreeView1_DragOver", e);
  }
}

void frmKivDirectory::TreeView1_DragDrop(ui::Control& Source, int x, int y) {
  try {
    const ui::Node target = TreeView1->HitTest(x, y);
    const ui::Node dragged = TreeView1->SelectedItem();
    if (target && dragged && dropAllowed(dragged, target) && !isRootGroup(dragged)) {
      const QString targetKey = target.Key();
      const QString draggedKey = dragged.Key();
      if (draggedKey.startsWith(QLatin1Char('o')) && targetKey.startsWith(QLatin1Char('o')))
        dropEntryOnEntry(dragged, target);
      else if (draggedKey.startsWith(QLatin1Char('o')) && targetKey.startsWith(QLatin1Char('G')))
        dropEntryOnGroup(dragged, target);
      else if (draggedKey.startsWith(QLatin1Char('G')) && targetKey.startsWith(QLatin1Char('G')))
        dropGroupOnGroup(dragged, target);
    }
  } catch (const rt::Error& e) {
    report("TreeView1_DragDrop", e);
  }
  TreeView1->setDropHighlight({});
  TreeView1->Drag(ui::kEndDrag);
  mDragging = false;
}

void frmKivDirectory::dropEntryOnEntry(const ui::Node& dragged, const ui::Node& target) {
  const qint32 targetId = keyNumber(target.Key());
  const qint32 draggedId = keyNumber(dragged.Key());

  const NodeCopy copy(dragged);
  TreeView1->Nodes.Remove(dragged);
  ui::Node moved = TreeView1->Nodes.Add(target, ui::Relationship::Next, copy.key, copy.text, copy.image);
  moved.setSelected(true);

  db::Recordset& rs = commDef();
  rs.Requery();
  rs.Filter(QStringLiteral("[KivID] = ") + QString::number(targetId));
  if (rs.Eof()) return;
  const db::Value groupId = rs.Fields(QStringLiteral("GroupID")).Value();
  rs.Filter(QStringLiteral("[KivID] = ") + QString::number(draggedId));
  if (!rs.Eof()) {
    rs.Fields(QStringLiteral("GroupID")) = groupId;
    rs.Update();
    rs.Requery();
  }
  // The entries of the target's group, numbered in tree order.
  const ui::Node parent = target.Parent();
  if (!parent) return;
  qint32 sequence = 1;
  for (ui::Node n = parent.Child(); n; n = n.Next()) {
    if (!isDeviceKey(n.Key())) continue;
    rs.Filter(QStringLiteral("[KivID] = ") + QString::number(keyNumber(n.Key())));
    if (rs.Eof()) continue;
    rs.Fields(QStringLiteral("Sequence")) = sequence++;
    rs.Update();
  }
}

void frmKivDirectory::dropEntryOnGroup(const ui::Node& dragged, const ui::Node& target) {
  // The group's other entries make room at the top.
  moveToTop(commDef(), QStringLiteral("KivID"), QStringLiteral("GroupID"), keyNumber(dragged.Key()),
            keyNumber(target.Key()), true);

  const NodeCopy copy(dragged);
  TreeView1->Nodes.Remove(dragged);
  ui::Node moved = target.Children() > 0
                       ? TreeView1->Nodes.Add(target.Child(), ui::Relationship::Previous, copy.key, copy.text, copy.image)
                       : TreeView1->Nodes.Add(target, ui::Relationship::Child, copy.key, copy.text, copy.image);
  moved.setSelected(true);
}

void frmKivDirectory::dropGroupOnGroup(const ui::Node& dragged, const ui::Node& target) {
  // The target's subgroups make room at the top.
  moveToTop(groupDef(), QStringLiteral("GroupID"), QStringLiteral("ParentGroupID"), keyNumber(dragged.Key()),
            keyNumber(target.Key()), false);

  // After the target's entries, before its other subgroups.
  const NodeCopy copy(dragged);
  TreeView1->Nodes.Remove(dragged);
  ui::Node firstGroup;
  for (ui::Node n = target.Child(); n && !firstGroup; n = n.Next())
    if (isGroupKey(n.Key())) firstGroup = n;
  if (firstGroup)
    TreeView1->Nodes.Add(firstGroup, ui::Relationship::Previous, copy.key, copy.text, copy.image);
  else
    TreeView1->Nodes.Add(target, ui::Relationship::Child, copy.key, copy.text, copy.image);
  TreeView1->treeWidget()->viewport()->update();

  // The rebuild brings back the moved group's contents.
  BuildTheTree();
  if (ui::Node moved = TreeView1->Nodes.find(copy.key)) {
    moved.setSelected(true);
    moved.EnsureVisible();
  }
}
