// Editing the device directory in place: the two pop-up menus and their
// commands (add, rename and delete entries and groups, the entry editor,
// connect and disconnect), the keys of the tree, and label editing. Every
// change is written at once through the directory's recordsets and the tree
// is changed node by node to match.
#include "directory/frm_kiv_directory.h"

#include "device/connect_services.h"
#include "directory/directory_host.h"
#include "directory/frm_kiv_directory_comm_setup.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "ui/form_registry.h"
#include "ui/interaction.h"

#include <QLineEdit>
#include <QTimer>

#include <initializer_list>
#include <limits>
#include <utility>

namespace {

const QString kForm = QString::fromLatin1(frmKivDirectory::kName);
// The most characters a group's name and an entry's tag keep in the directory database.
constexpr int kMaxName = 50;

// The label editor takes no more than the database keeps.
void limitLabelEditor(ui::TreeView& tree) {
  if (QLineEdit* editor = tree.labelEditor()) editor->setMaxLength(kMaxName);
}

void report(const char* procedure, const rt::Error& e) {
  ui::reportError(kForm + QLatin1Char(':') + QString::fromLatin1(procedure) + QStringLiteral(" Error "), e);
}

bool confirmDelete(const QString& question) {
  return ui::askBeforeDestroying(question, ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Confirm Delete")) ==
         ui::Answer::Yes;
}

// The number a generated name carries from `position` (from 0) of its label:
// its leading digits, 0 when there are none; beyond 16 bits it overflows.
qint16 generatedNumber(const QString& label, int position) {
  qint32 number = 0;
  for (int i = position; i < label.size() && label[i].isDigit(); ++i) {
    number = number * 10 + label[i].digitValue();
    if (number > std::numeric_limits<qint16>::max()) throw rt::Error(rt::kOverflow);
  }
  return static_cast<qint16>(number);
}

qint32 fieldLong(db::Recordset& rs, const char* name) {
  return rt::cLng(rs.Fields(QString::fromLatin1(name)).Value().toDouble());
}

// The rows under the parent whose number `parentColumn` holds, in Sequence
// order, on the last of them; the Sequence a new last row takes (1 for none).
qint32 onLastUnder(db::Recordset& rs, const QString& parentColumn, qint32 parentId) {
  rs.Requery();
  rs.Filter(QStringLiteral("[%1] = ").arg(parentColumn) + QString::number(parentId));
  rs.Sort(QStringLiteral("[Sequence]"));
  if (rs.Eof()) return 1;
  rs.MoveLast();
  return fieldLong(rs, "Sequence") + 1;
}

// Adds a row of these fields, in this order, and gives the key the table
// gave it in `keyColumn`.
qint64 addRow(db::Recordset& rs, std::initializer_list<std::pair<QString, db::Value>> fields,
              const QString& keyColumn) {
  rs.AddNew();
  for (const auto& [name, value] : fields) rs.Fields(name) = value;
  rs.Update();
  const db::Bookmark added = rs.Bookmark();
  rs.Requery();
  rs.Bookmark(added);
  return rs.Fields(keyColumn).Value().toLongLong();
}

}  // namespace

// --- generated names ----------------------------------------------------------------------

QString frmKivDirectory::nextGeneratedName(const QString& prefix) const {
  qint16 highest = 0;
  const int count = TreeView1->Nodes.Count();
  for (int i = 1; i <= count; ++i) {
    const QString label = TreeView1->Nodes(i).Text();
    const QString upper = label.toUpper();
    qint16 used = 0;
    if (upper.contains(QLatin1String("NEW KIV")))
      used = generatedNumber(label, 7);
    else if (upper.contains(QLatin1String("NEW DEVICE")))
      used = generatedNumber(label, 10);
    else if (upper.contains(QLatin1String("NEW GROUP")))
      used = generatedNumber(label, 9);
    highest = std::max(highest, used);
  }
  if (highest == std::numeric_limits<qint16>::max()) throw rt::Error(rt::kOverflow);
  return prefix + QString::number(highest + 1);
}

// --- the group menu -------------------------------------------------------------------------

void frmKivDirectory::mnuCommDirGroup_Click(int Index) {
  try {
    const ui::Node selected = TreeView1->SelectedItem();
    if (!selected || !isGroupKey(selected.Key())) return;
    switch (Index) {
      case 1:
        addDevice(selected);
        break;
      case 2:
        addGroup(selected);
        break;
      case 3:
        // The root group holds the whole directory: it is never deleted.
        if (isRootGroup(selected)) return;
        if (!confirmDelete(QStringLiteral("Do you want to delete the group") + QLatin1Char('\n') +
                           QStringLiteral("and the Devices/Groups under the group?")))
          return;
        RemoveBranch(selected);
        break;
      case 4:
        deleteAllDevices(selected);
        break;
      case 5:
        if (!isRootGroup(selected)) startRename();
        break;
      default:
        break;
    }
  } catch (const rt::Error& e) {
    report("mnuCommDirGroup_Click", e);
  }
}

void frmKivDirectory::addDevice(const ui::Node& group) {
  const QString name = nextGeneratedName(QStringLiteral("New Device"));
  const qint32 groupId = keyNumber(group.Key());
  db::Recordset& rs = commDef();

  const qint32 sequence = onLastUnder(rs, QStringLiteral("GroupID"), groupId);
  const qint32 lastKivId = sequence == 1 ? 0 : fieldLong(rs, "KivID");
  const qint64 kivId = addRow(
      rs, {{QStringLiteral("Tag"), name}, {QStringLiteral("GroupID"), groupId}, {QStringLiteral("Sequence"), sequence}},
      QStringLiteral("KivID"));

  const QString key = QStringLiteral("o") + QString::number(kivId);
  ui::TreeNodes& nodes = TreeView1->Nodes;
  const ui::Node after = nodes.find(QStringLiteral("o") + QString::number(lastKivId));
  ui::Node made;
  if (sequence != 1 && after && after.Parent() == group) {
    made = nodes.Add(after, ui::Relationship::Next, key, name, kPicSerial);
  } else {
    // The first entry of the group, or the entry with the highest Sequence
    // has no node (the direct-connect row): after the group's last entry.
    ui::Node lastEntry;
    for (ui::Node n = group.Child(); n && isDeviceKey(n.Key()); n = n.Next()) lastEntry = n;
    if (sequence != 1 && lastEntry)
      made = nodes.Add(lastEntry, ui::Relationship::Next, key, name, kPicSerial);
    else if (group.Children() > 0)
      made = nodes.Add(group.Child(), ui::Relationship::Previous, key, name, kPicSerial);
    else
      made = nodes.Add(group, ui::Relationship::Child, key, name, kPicSerial);
  }
  // The node added last is the one selected.
  nodes(nodes.Count()).setSelected(true);
  made.EnsureVisible();
}

void frmKivDirectory::addGroup(const ui::Node& parent) {
  const QString name = nextGeneratedName(QStringLiteral("New Group"));
  const qint32 parentId = keyNumber(parent.Key());
  db::Recordset& rs = groupDef();

  const qint32 sequence = onLastUnder(rs, QStringLiteral("ParentGroupID"), parentId);
  const qint64 groupId = addRow(rs,
                                {{QStringLiteral("ParentGroupID"), parentId},
                                 {QStringLiteral("GroupName"), name},
                                 {QStringLiteral("Sequence"), sequence}},
                                QStringLiteral("GroupID"));

  ui::TreeNodes& nodes = TreeView1->Nodes;
  ui::Node made =
      nodes.Add(parent, ui::Relationship::Child, QStringLiteral("G") + QString::number(groupId), name, kPicGroup);
  nodes(nodes.Count()).setSelected(true);
  made.EnsureVisible();
}

void frmKivDirectory::RemoveBranch(ui::Node node) {
  try {
    // Depth first: each child's next sibling is taken before the child goes.
    ui::Node child = node.Child();
    while (child) {
      const ui::Node next = child.Next();
      RemoveBranch(child);
      child = next;
    }
    const QString key = node.Key();
    if (isGroupKey(key)) {
      groupDef().Filter(QStringLiteral("[GroupID] = ") + QString::number(keyNumber(key)));
      if (!groupDef().Eof()) groupDef().Delete();
    } else if (isDeviceKey(key)) {
      commDef().Filter(QStringLiteral("[KivID] = ") + QString::number(keyNumber(key)));
      if (!commDef().Eof()) commDef().Delete();
    }
    TreeView1->Nodes.Remove(node);
  } catch (const rt::Error& e) {
    report("RemoveBranch", e);
  }
}

void frmKivDirectory::deleteAllDevices(const ui::Node& group) {
  if (!confirmDelete(QStringLiteral("Do you want to delete the Devices under this group?"))) return;
  db::Recordset& rs = commDef();
  rs.Filter(QStringLiteral("[GroupID] = ") + QString::number(keyNumber(group.Key())));
  if (!rs.Eof()) rs.MoveFirst();
  while (!rs.Eof()) {
    if (!isDirectConnectTag(rs.Fields(QStringLiteral("Tag")).Value().text())) rs.Delete();
    rs.MoveNext();
  }
  // A group's entries come before its subgroups.
  for (ui::Node n = group.Child(); n && isDeviceKey(n.Key()); n = group.Child()) TreeView1->Nodes.Remove(n);
}

void frmKivDirectory::startRename() {
  mAllowLabelEdit = true;
  TreeView1->StartLabelEdit();
  mAllowLabelEdit = false;
  limitLabelEditor(*TreeView1);
}

// --- the device menu ------------------------------------------------------------------------

void frmKivDirectory::mnuCommDirKiv_Click(int Index, bool bForceDelete) {
  try {
    const ui::Node selected = TreeView1->SelectedItem();
    if (!selected) return;
    const QString key = selected.Key();
    switch (Index) {
      case 1:
        if (isDeviceKey(key) || isDirectConnectKey(key)) showProperties(selected);
        break;
      case 2:
        connectNode(selected);
        break;
      case 3:
        disconnect();
        break;
      case 5:
        if (!isDirectConnectKey(key) && !isRootGroup(selected)) startRename();
        break;
      case 6: {
        if (!isDeviceKey(key)) return;
        if (!bForceDelete && !confirmDelete(QStringLiteral("Do you want to delete the selected device?"))) return;
        commDef().Filter(QStringLiteral("[KivID] = ") + QString::number(keyNumber(key)));
        if (!commDef().Eof()) commDef().Delete();
        TreeView1->Nodes.Remove(selected);
        break;
      }
      default:
        break;
    }
  } catch (const rt::Error& e) {
    report("mnuCommDirKiv_Click", e);
  }
}

void frmKivDirectory::showProperties(ui::Node node) {
  db::Recordset& rs = commDef();
  const bool directConnect = isDirectConnectKey(node.Key());
  bool found = false;
  if (directConnect) {
    found = moveToDirectConnectRow(rs);
  } else {
    rs.Filter(QStringLiteral("[KivID] = ") + QString::number(keyNumber(node.Key())));
    found = !rs.Eof();
  }
  if (!found) {
    ui::msgBox(QStringLiteral("Can't find selected Device in KIV.MDB database."), ui::Buttons::OK, ui::Icon::None,
               QStringLiteral("Database Configuration Error"));
    return;
  }
  const qint32 kivId = fieldLong(rs, "KivID");

  // One editor at a time: one left open (hidden after a connect) goes first.
  ui::unloadForm(QString::fromLatin1(frmKivDirectoryCommSetup::kName));
  auto* editor = new frmKivDirectoryCommSetup;
  editor->SetDataSource(&rs, kivId);
  ui::FormRef<frmKivDirectory> self(this);
  editor->Show(true);
  if (!self) return;

  // The entry's picture follows its link kind.
  if (directConnect || !node) return;
  rs.Filter(QStringLiteral("[KivID] = ") + QString::number(kivId));
  if (rs.Eof() || isDirectConnectTag(rs.Fields(QStringLiteral("Tag")).Value().text())) return;
  const int commPort = rs.Fields(QStringLiteral("Comm_Port")).Value().toInt();
  node.setImage(commPort == 0 ? kPicModem : commPort > 0 ? kPicSerial : kPicNetwork);
}

// --- keys and the pop-up menus on the tree -----------------------------------------------------

void frmKivDirectory::TreeView1_KeyDown(int& KeyCode, int Shift) {
  if (KeyCode != 'P' || Shift != ui::kAltMask || TreeView1->labelEditor()) return;
  const ui::Node selected = TreeView1->SelectedItem();
  if (selected && (isDeviceKey(selected.Key()) || isDirectConnectKey(selected.Key()))) mnuCommDirKiv_Click(1, false);
}

void frmKivDirectory::TreeView1_KeyUp(int& KeyCode, int Shift) {
  const ui::Node selected = TreeView1->SelectedItem();
  if (!selected || TreeView1->labelEditor()) return;
  const QString key = selected.Key();
  if (KeyCode == ui::key::Delete && Shift == ui::kShiftMask) {
    if (isDeviceKey(key)) mnuCommDirKiv_Click(6, true);
  } else if (KeyCode == ui::key::F2) {
    // The root group is protected by being the root, whatever its key.
    if (isDeviceKey(key) || (isGroupKey(key) && !isRootGroup(selected))) mnuCommDirKiv_Click(5, false);
  }
}

void frmKivDirectory::TreeView1_MouseDown(int Button, int Shift, int x, int y) {
  // A press on a node, with any button, selects it.
  if (const ui::Node node = TreeView1->HitTest(x, y)) TreeView1->setSelectedItem(node);
}

void frmKivDirectory::TreeView1_MouseUp(int Button, int Shift, int x, int y) {
  if (Button != ui::kRightButton) return;
  try {
    const ui::Node node = TreeView1->HitTest(x, y);
    if (!node) return;
    const QString key = node.Key();
    if (isDirectConnectKey(key)) {
      mnuCommDirKiv.item(2).setEnabled(true);
      mnuCommDirKiv.item(3).setEnabled(false);
      mnuCommDirKiv.item(5).setEnabled(false);
      mnuCommDirKiv.item(6).setEnabled(false);
      directoryHost().showPopupMenu(mnuCommDirKiv);
    } else if (isDeviceKey(key)) {
      const bool connected = keyNumber(key) == mConnectedKivId;
      mnuCommDirKiv.item(2).setEnabled(!connected);
      mnuCommDirKiv.item(3).setEnabled(connected);
      mnuCommDirKiv.item(5).setEnabled(true);
      mnuCommDirKiv.item(6).setEnabled(true);
      directoryHost().showPopupMenu(mnuCommDirKiv);
    } else if (isGroupKey(key)) {
      const bool root = isRootGroup(node);
      mnuCommDirGroup.item(3).setEnabled(!root);
      mnuCommDirGroup.item(5).setEnabled(!root);
      bool hasDevices = false;
      for (ui::Node n = node.Child(); n && !hasDevices; n = n.Next()) hasDevices = isDeviceKey(n.Key());
      mnuCommDirGroup.item(4).setEnabled(hasDevices);
      directoryHost().showPopupMenu(mnuCommDirGroup);
    }
  } catch (const rt::Error& e) {
    report("TreeView1_MouseUp", e);
  }
}

// --- label editing ------------------------------------------------------------------------------

void frmKivDirectory::TreeView1_BeforeLabelEdit(bool& Cancel) {
  const ui::Node node = TreeView1->SelectedItem();
  if (!node) {
    Cancel = true;
    return;
  }
  const QString key = node.Key();
  // The tree's own click-to-edit opens only on the second attempt on the same
  // node, and never on the root group or Direct Connect; Rename opens at once.
  if (!mAllowLabelEdit)
    Cancel = isRootGroup(node) || isDirectConnectKey(key) || key != lastLabelEditKey_;
  lastLabelEditKey_ = key;
  // The tree's own click makes its editor once this has allowed it (the
  // tree's widget ends the wait should the form close first).
  if (!Cancel) QTimer::singleShot(0, TreeView1->widget(), [this] { limitLabelEditor(*TreeView1); });
}

void frmKivDirectory::TreeView1_AfterLabelEdit(bool& Cancel, const QString& NewString) {
  const QString text = NewString.trimmed();
  if (text.isEmpty()) {
    Cancel = true;
    return;
  }
  try {
    const ui::Node node = TreeView1->SelectedItem();
    if (!node) return;
    const QString key = node.Key();
    // The row of the node's key takes the name, as much of it as the column keeps.
    const QString kept = text.left(kMaxName);
    const auto rename = [&](db::Recordset& rs, const char* keyColumn, const char* nameColumn) {
      rs.Requery();
      rs.Filter(QStringLiteral("[%1] = ").arg(QLatin1String(keyColumn)) + QString::number(keyNumber(key)));
      if (!rs.Eof()) {
        rs.Fields(QString::fromLatin1(nameColumn)) = kept;
        rs.Update();
      }
    };
    if (key.startsWith(QLatin1Char('o')))
      rename(commDef(), "KivID", "Tag");
    else if (key.startsWith(QLatin1Char('G')))
      rename(groupDef(), "GroupID", "GroupName");
    // The tree shows what the database keeps, never a longer text.
    if (kept != NewString) {
      Cancel = true;
      ui::Node shown = TreeView1->SelectedItem();
      if (shown && shown.Key() == key) shown.setText(kept);
    }
  } catch (const rt::Error& e) {
    // The label stays as the database has it.
    if (mrsCommDef) mrsCommDef->CancelUpdate();
    if (mrsGroupDef) mrsGroupDef->CancelUpdate();
    Cancel = true;
    report("TreeView1_AfterLabelEdit", e);
  }
}
