// The device directory window: loading the directory tables, building the
// tree of groups and entries, the hover texts, connecting and disconnecting
// from the tree, and the state of the main window's Connect command.
#include "directory/frm_kiv_directory.h"

#include "app/clock.h"
#include "device/connect_services.h"
#include "dictionary/data_environments.h"
#include "directory/directory_host.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "ui/form_registry.h"
#include "ui/interaction.h"

#include <QApplication>
#include <QIcon>
#include <cstdlib>

static void initDirectoryImageResources() { Q_INIT_RESOURCE(directory_images); }

namespace {

const QString kForm = QString::fromLatin1(frmKivDirectory::kName);

// The standard report of a failed handler, named after it.
void report(const char* procedure, const rt::Error& e) {
  ui::reportError(kForm + QLatin1Char(':') + QString::fromLatin1(procedure) + QStringLiteral(" Error "), e);
}

// A picture of the image list, from the program's resources.
QIcon picture(const QString& kind) {
  QIcon icon;
  icon.addFile(QStringLiteral(":/directory/") + kind, QSize(16, 16));
  return icon;
}

// The directory's values for the device object's connect: those of the
// window while it is loaded, else the defaults.
class WindowDirectoryLink : public KivDirectoryLink {
 public:
  float DirectConnectTimeout() override {
    const frmKivDirectory* d = frmKivDirectory::loaded();
    return d ? d->DirectConnectTimeout() : KivDirectoryLink::DirectConnectTimeout();
  }
  qint16 DirectConnectRetries() override {
    const frmKivDirectory* d = frmKivDirectory::loaded();
    return d ? d->DirectConnectRetries() : KivDirectoryLink::DirectConnectRetries();
  }
  qint32 ConnectedKivId() override {
    const frmKivDirectory* d = frmKivDirectory::loaded();
    return d ? d->mConnectedKivId : KivDirectoryLink::ConnectedKivId();
  }
  void setConnectedKivId(qint32 id) override {
    KivDirectoryLink::setConnectedKivId(id);
    if (frmKivDirectory* d = frmKivDirectory::loaded()) d->mConnectedKivId = id;
  }
};

// Calls `each` on every row of `rows` under the parent whose number
// `parentColumn` holds, in Sequence order, on a copy of the recordset. A
// failing row is reported as the branch's and the next row follows; so is a
// failing read of the rows.
template <class Each>
void eachInSequence(const db::Recordset& rows, const char* parentColumn, qint32 parentId, Each&& each) {
  try {
    db::Recordset rs = rows.Clone();
    rs.Filter(QStringLiteral("[%1] = ").arg(QLatin1String(parentColumn)) + QString::number(parentId));
    if (rs.Eof()) return;
    rs.Sort(QStringLiteral("[Sequence]"));
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
      try {
        each(rs);
      } catch (const rt::Error& e) {
        report("AddBranch", e);
      }
    }
  } catch (const rt::Error& e) {
    report("AddBranch", e);
  }
}

}  // namespace

std::shared_ptr<KivDirectoryLink> directoryWindowLink() { return std::make_shared<WindowDirectoryLink>(); }

// --- the window ---------------------------------------------------------------------------

frmKivDirectory::frmKivDirectory() : ui::Form(kForm) {
  setCaption(QStringLiteral("Device Directory"));
  TreeView1 = &addTreeView(QStringLiteral("TreeView1"));
  TreeView1->setLabelEdit(ui::TreeView::LabelEditMode::Automatic);
  // The hover texts follow the pointer without a button held.
  TreeView1->treeWidget()->setMouseTracking(true);
  TreeView1->treeWidget()->viewport()->setMouseTracking(true);
  ImageList1 = std::make_shared<ui::ImageList>();
  initDirectoryImageResources();
  for (const char* kind : {"modem", "serial", "group", "root", "direct", "network"})
    ImageList1->Add(picture(QString::fromLatin1(kind)), QString::fromLatin1(kind));
  TreeView1->setImageList(ImageList1);

  mnuCommDirGroup.addItem(1, QStringLiteral("Add a Device"));
  mnuCommDirGroup.addItem(2, QStringLiteral("Add a Group"));
  mnuCommDirGroup.addItem(3, QStringLiteral("Delete Group"));
  mnuCommDirGroup.addItem(4, QStringLiteral("Delete All Devices"));
  mnuCommDirGroup.addItem(5, QStringLiteral("Rename"));
  mnuCommDirKiv.addItem(1, QStringLiteral("Properties"));
  mnuCommDirKiv.addItem(2, QStringLiteral("Connect"));
  mnuCommDirKiv.addItem(3, QStringLiteral("Disconnect"));
  mnuCommDirKiv.addItem(4, QStringLiteral("-"));
  mnuCommDirKiv.addItem(5, QStringLiteral("Rename"));
  mnuCommDirKiv.addItem(6, QStringLiteral("Delete Device"));
  mnuCommDirGroup.Click = [this](int index) { mnuCommDirGroup_Click(index); };
  mnuCommDirKiv.Click = [this](int index) { mnuCommDirKiv_Click(index, false); };

  Form_Load = [this] { Form_Load_(); };
  Form_Activate = [this] { Form_Activate_(); };
  // The close box only hides the window; the program unloads it at the end.
  Form_QueryUnload = [this](bool& cancel, int mode) {
    if (mode == ui::kFormControlMenu) {
      cancel = true;
      Hide();
    }
  };
  Form_Unload = [this](bool&) {
    if (mrsCommDef) mrsCommDef->Close();
    if (mrsGroupDef) mrsGroupDef->Close();
    mrsCommDef = nullptr;
    mrsGroupDef = nullptr;
  };

  TreeView1->MouseMove = [this](int b, int s, int x, int y) { TreeView1_MouseMove(b, s, x, y); };
  TreeView1->DblClick = [this] { TreeView1_DblClick(); };
  TreeView1->KeyPress = [this](int& k) { TreeView1_KeyPress(k); };
  TreeView1->KeyDown = [this](int& k, int s) { TreeView1_KeyDown(k, s); };
  TreeView1->KeyUp = [this](int& k, int s) { TreeView1_KeyUp(k, s); };
  TreeView1->MouseDown = [this](int b, int s, int x, int y) { TreeView1_MouseDown(b, s, x, y); };
  TreeView1->MouseUp = [this](int b, int s, int x, int y) { TreeView1_MouseUp(b, s, x, y); };
  TreeView1->NodeClick = [this](ui::Node node) { setConnectCommandFor(node); };
  TreeView1->BeforeLabelEdit = [this](bool& c) { TreeView1_BeforeLabelEdit(c); };
  TreeView1->AfterLabelEdit = [this](bool& c, const QString& s) { TreeView1_AfterLabelEdit(c, s); };
  TreeView1->DragOver = [this](ui::Control& src, int x, int y, int st) { TreeView1_DragOver(src, x, y, st); };
  TreeView1->DragDrop = [this](ui::Control& src, int x, int y) { TreeView1_DragDrop(src, x, y); };
}

frmKivDirectory::~frmKivDirectory() = default;

frmKivDirectory* frmKivDirectory::loaded() { return ui::loadedFormAs<frmKivDirectory>(kForm); }

frmKivDirectory& frmKivDirectory::load() {
  if (frmKivDirectory* d = loaded()) return *d;
  auto* d = new frmKivDirectory;
  d->Load();
  return *d;
}

qint32 frmKivDirectory::keyNumber(const QString& key) { return rt::cLng(rt::val(key.mid(1))); }

db::Recordset& frmKivDirectory::commDef() const {
  if (!mrsCommDef) throw rt::Error(91);
  return *mrsCommDef;
}

db::Recordset& frmKivDirectory::groupDef() const {
  if (!mrsGroupDef) throw rt::Error(91);
  return *mrsGroupDef;
}

bool frmKivDirectory::isRootGroup(const ui::Node& node) {
  return node.isValid() && isGroupKey(node.Key()) && !node.Parent().isValid();
}

void frmKivDirectory::Form_Load_() {
  try {
    DataEnvironment2& env = DataEnv2();
    env.openCommDef();
    env.openGroupDef();
    mrsCommDef = &env.rstCommDef;
    mrsGroupDef = &env.rstGroupDef;

    BuildTheTree();
    if (TreeView1->Nodes.Count() > 0) TreeView1->Nodes(1).setExpanded(true);

    if (moveToDirectConnectRow(commDef())) {
      directConnectTimeout_ = rt::cSng(commDef().Fields(QStringLiteral("Timeout")).Value().toDouble());
      directConnectRetries_ = rt::cInt(commDef().Fields(QStringLiteral("Num_Retries")).Value().toDouble());
    } else {
      directConnectTimeout_ = 3.0f;
      directConnectRetries_ = 3;
    }
  } catch (const rt::Error& e) {
    report("Form_Load", e);
  }
}

// --- the tree ----------------------------------------------------------------------------

void frmKivDirectory::BuildTheTree() {
  mBusy = true;
  try {
    while (TreeView1->Nodes.Count() > 0) TreeView1->Nodes.Remove(1);
    branchGroups_.clear();

    // The older root name is looked for first. The root is what has no
    // parent: a group that another group holds is not taken for the root,
    // whatever it is called, while a root group exists.
    groupDef().Filter(QString());
    groupDef().Requery();
    QSet<qint64> groupIds;
    for (groupDef().MoveFirst(); !groupDef().Eof(); groupDef().MoveNext())
      groupIds.insert(groupDef().Fields(QStringLiteral("GroupID")).Value().toLongLong());
    const auto findRoot = [&](const QString& criterion, bool topLevelOnly) {
      groupDef().Filter(criterion);
      for (; !groupDef().Eof(); groupDef().MoveNext()) {
        if (!topLevelOnly) return true;
        const qint64 id = groupDef().Fields(QStringLiteral("GroupID")).Value().toLongLong();
        const db::Value parent = groupDef().Fields(QStringLiteral("ParentGroupID")).Value();
        if (parent.isNull() || parent.toLongLong() == id || !groupIds.contains(parent.toLongLong())) return true;
      }
      return false;
    };
    const QString kivRoot = QStringLiteral("[GroupName] = 'KIV Root'");
    const QString deviceRoot = QStringLiteral("[GroupName] = 'Device Root'");
    if (!findRoot(kivRoot, true) && !findRoot(deviceRoot, true) && !findRoot(kivRoot, false))
      findRoot(deviceRoot, false);
    if (!groupDef().Eof()) {
      const QString name = groupDef().Fields(QStringLiteral("GroupName")).Value().text();
      const qint32 id = rt::cLng(groupDef().Fields(QStringLiteral("GroupID")).Value().toDouble());
      const db::Value parent = groupDef().Fields(QStringLiteral("ParentGroupID")).Value();
      AddBranch(name, id, parent.isNull() ? 0 : rt::cLng(parent.toDouble()), true);
      addUnreachedUnderRoot(id);
    }
  } catch (const rt::Error& e) {
    report("BuildTheTree", e);
  }
  mBusy = false;
}

void frmKivDirectory::addUnreachedUnderRoot(qint32 rootId) {
  // A group whose parent chain loops or ends in a group that is gone, and an
  // entry of such a group or of none, would have no place in the tree: each
  // is shown under the root, and the person is told once.
  QStringList unreached;
  db::Recordset groups = groupDef().Clone();
  groups.Filter(QString());
  for (groups.MoveFirst(); !groups.Eof(); groups.MoveNext()) {
    const qint32 id = rt::cLng(groups.Fields(QStringLiteral("GroupID")).Value().toDouble());
    if (branchGroups_.contains(id)) continue;
    const QString name = groups.Fields(QStringLiteral("GroupName")).Value().text();
    unreached << shownName(name);
    AddBranch(name, id, rootId, false);
  }
  db::Recordset entries = commDef().Clone();
  entries.Filter(QString());
  const QString rootKey = QStringLiteral("G") + QString::number(rootId);
  for (entries.MoveFirst(); !entries.Eof(); entries.MoveNext()) {
    const db::Value group = entries.Fields(QStringLiteral("GroupID")).Value();
    if (!group.isNull() && branchGroups_.contains(rt::cLng(group.toDouble()))) continue;
    const QString label = entries.Fields(QStringLiteral("Tag")).Value().text().trimmed();
    if (label == QLatin1String("Direct Connect")) continue;
    const int commPort = entries.Fields(QStringLiteral("Comm_Port")).Value().toInt();
    const int picture = commPort == 0 ? kPicModem : commPort > 0 ? kPicSerial : kPicNetwork;
    const qint64 kivId = entries.Fields(QStringLiteral("KivID")).Value().toLongLong();
    try {
      TreeView1->Nodes.Add(rootKey, ui::Relationship::Child, QStringLiteral("o") + QString::number(kivId),
                           shownName(label), picture);
      unreached << shownName(label);
    } catch (const rt::Error& e) {
      report("AddBranch", e);
    }
  }
  if (unreached.isEmpty() || unreachedSaid_) return;
  unreachedSaid_ = true;
  ui::msgBox(QStringLiteral("These directory entries and groups belong to a group that no longer exists, or to "
                            "groups that hold each other, and are shown under the root: ") +
                 unreached.join(QStringLiteral(", ")) + QStringLiteral(". Drag them into a group to keep them there."),
             ui::Buttons::OK, ui::Icon::Warning);
}

QString frmKivDirectory::shownName(const QString& name) {
  // Characters that turn the direction of text would make a name show as
  // another: they are shown as their code.
  QString out;
  for (const QChar c : name) {
    const ushort u = c.unicode();
    const bool turning = u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) ||
                         (u >= 0x2066 && u <= 0x2069);
    out += turning ? QStringLiteral("\\u") + QString::number(u, 16).toUpper().rightJustified(4, QLatin1Char('0'))
                   : QString(c);
  }
  return out;
}

void frmKivDirectory::AddBranch(const QString& name, qint32 id, qint32 parentId, bool isRoot) {
  // A group met again (a parent chain that loops back) is shown once only.
  if (branchGroups_.contains(id)) return;
  branchGroups_.insert(id);

  const QString key = QStringLiteral("G") + QString::number(id);
  const QString parentKey = QStringLiteral("G") + QString::number(parentId);
  ui::TreeNodes& nodes = TreeView1->Nodes;

  try {
    // The root is the group the tree is built from, whatever it is called:
    // Direct Connect shows above it, as node 2.
    if (isRoot) {
      nodes.Add(QString(), ui::Relationship::Last, key, shownName(name), kPicRoot);
      nodes.Add(key, ui::Relationship::Previous, QStringLiteral("DC"), QStringLiteral("Direct Connect"), kPicDirect);
    } else {
      nodes.Add(parentKey, ui::Relationship::Child, key, shownName(name), kPicGroup);
    }
  } catch (const rt::Error& e) {
    report("AddBranch", e);
  }

  // The group's entries, in Sequence order; the direct-connect row is no node.
  eachInSequence(commDef(), "GroupID", id, [&](db::Recordset& entries) {
    const QString label = entries.Fields(QStringLiteral("Tag")).Value().text().trimmed();
    if (label == QLatin1String("Direct Connect")) {
      directConnectRetries_ = rt::cInt(entries.Fields(QStringLiteral("Num_Retries")).Value().toDouble());
      directConnectTimeout_ = rt::cSng(entries.Fields(QStringLiteral("Timeout")).Value().toDouble());
      return;
    }
    const int commPort = entries.Fields(QStringLiteral("Comm_Port")).Value().toInt();
    const int picture = commPort == 0 ? kPicModem : commPort > 0 ? kPicSerial : kPicNetwork;
    const qint64 kivId = entries.Fields(QStringLiteral("KivID")).Value().toLongLong();
    nodes.Add(key, ui::Relationship::Child, QStringLiteral("o") + QString::number(kivId), shownName(label), picture);
  });

  // Its groups, in Sequence order, each complete before the next.
  eachInSequence(groupDef(), "ParentGroupID", id, [&](db::Recordset& groups) {
    AddBranch(groups.Fields(QStringLiteral("GroupName")).Value().text(),
              rt::cLng(groups.Fields(QStringLiteral("GroupID")).Value().toDouble()),
              rt::cLng(groups.Fields(QStringLiteral("ParentGroupID")).Value().toDouble()), false);
  });
}

// --- hover text and the drag start ------------------------------------------------------

void frmKivDirectory::TreeView1_MouseMove(int Button, int Shift, int x, int y) {
  if (mDragging) return;
  constexpr int kMoveThreshold = 100;  // twips
  if (std::abs(x - lastMoveX_) < kMoveThreshold && std::abs(y - lastMoveY_) < kMoveThreshold) return;
  lastMoveX_ = x;
  lastMoveY_ = y;
  mMouseX = x;
  mMouseY = y;
  try {
    const ui::Node node = TreeView1->HitTest(x, y);
    if (!node) {
      TreeView1->setToolTipText(QString());
      return;
    }
    if (Button == ui::kLeftButton) {
      // The drag start: never for the fixed nodes, nor for a node labelled like one.
      const ui::Node selected = TreeView1->SelectedItem();
      if (!selected) return;
      const QString label = selected.Text().toUpper();
      if (label == QLatin1String("KIV ROOT") || label == QLatin1String("DIRECT CONNECT") ||
          label == QLatin1String("DEVICE ROOT") || isRootGroup(selected) || isDirectConnectKey(selected.Key()))
        return;
      mDragging = true;
      TreeView1->setDragIcon(ui::DragIcon::Drop);
      TreeView1->Drag(ui::kBeginDrag);
      return;
    }
    TreeView1->setToolTipText(hoverText(node).trimmed());
  } catch (const rt::Error& e) {
    report("TreeView1_MouseMove", e);
  }
}

QString frmKivDirectory::hoverText(const ui::Node& node) {
  const QString key = node.Key();
  if (key == QLatin1String("DC")) return QStringLiteral("Direct Connect");
  if (!isDeviceKey(key)) return {};
  db::Recordset& rs = commDef();
  rs.Filter(QStringLiteral("[KivID] = ") + QString::number(keyNumber(key)));
  if (rs.Eof()) return {};
  const auto f = [&rs](const char* name) { return rs.Fields(QString::fromLatin1(name)).Value().text(); };
  QString text = QStringLiteral("Device Address: ") + f("Kiv_Addr") + QStringLiteral(", ") +
                 QStringLiteral("Device Group: ") + f("Kiv_Group");
  const int commPort = rs.Fields(QStringLiteral("Comm_Port")).Value().toInt();
  if (commPort == 0) {
    text += QStringLiteral(", Phone Number: ") + f("LongerPhoneNumber");
  } else if (commPort > 0) {
    text += QStringLiteral(", PC Comm Port: ") + f("Comm_Port") + QStringLiteral("  (") + f("Baud_Rate") +
            QLatin1Char(',') + f("Parity").left(1) + QLatin1Char(',') + f("Data_Bits") + QLatin1Char(',') +
            f("Stop_Bits") + QLatin1Char(')');
  } else {
    text += QStringLiteral(", IP Address: ") + f("IP_Address") + QStringLiteral(", IP Port: ") + f("IP_PortNumber");
  }
  return text;
}

// --- connect from the tree ----------------------------------------------------------------

void frmKivDirectory::connectNode(const ui::Node& node) {
  if (!node) return;
  const QString key = node.Key();
  if (isDirectConnectKey(key)) {
    // A failed direct connect resets mConnectedKivId itself.
    directoryHost().ConnectToKiv(-1, 0, 0);
  } else if (isDeviceKey(key)) {
    const qint32 id = keyNumber(key);
    mConnectedKivId = directoryHost().ConnectToKiv(id, 0, 0) ? id : -99;
  }
}

void frmKivDirectory::TreeView1_DblClick() {
  if (mBusy) return;
  mBusy = true;
  // The window may be unloaded while the connect yields.
  ui::FormRef<frmKivDirectory> self(this);
  try {
    connectNode(TreeView1->HitTest(mMouseX, mMouseY));
  } catch (const rt::Error& e) {
    report("TreeView1_DblClick", e);
  }
  app::doEvents();
  if (self) mBusy = false;
}

void frmKivDirectory::TreeView1_KeyPress(int& KeyAscii) {
  // Keys typed into a label being edited are the editor's.
  if (KeyAscii != 13 || mBusy || TreeView1->labelEditor()) return;
  KeyAscii = 0;
  mBusy = true;
  ui::FormRef<frmKivDirectory> self(this);
  try {
    connectNode(TreeView1->SelectedItem());
  } catch (const rt::Error& e) {
    report("TreeView1_KeyPress", e);
  }
  app::doEvents();
  if (self) mBusy = false;
}

void frmKivDirectory::disconnect() {
  // The online view's window lies among the main window's child windows:
  // the main window finds and closes it.
  if (directoryHost().closeOnlineWindow()) mConnectedKivId = -99;
}

// --- the Connect command ------------------------------------------------------------------

void frmKivDirectory::setConnectCommandFor(const ui::Node& node) {
  try {
    DirectoryHost& host = directoryHost();
    if (node && isDeviceKey(node.Key())) {
      const bool connected = keyNumber(node.Key()) == mConnectedKivId;
      host.setConnectCommand(true, connected ? QStringLiteral("Dis&connect") : QStringLiteral("&Connect"), true,
                             connected ? QStringLiteral("Disconnect") : QStringLiteral("Connect"));
    } else {
      host.setConnectCommand(false, QStringLiteral("&Connect"), false, QStringLiteral("Connect/Disconnect"));
    }
  } catch (const rt::Error& e) {
    report("TreeView1_NodeClick", e);
  }
}

void frmKivDirectory::Form_Activate_() {
  try {
    DirectoryHost& host = directoryHost();
    host.EnableMenuItems();
    host.setConnectCommand(false, QStringLiteral("&Connect"), false, QStringLiteral("Connect/Disconnect"));
    const ui::Node selected = TreeView1->SelectedItem();
    if (selected) setConnectCommandFor(selected);
  } catch (const rt::Error& e) {
    report("Form_Activate", e);
  }
}
