// frmKivDirectory: the device directory window ("Device Directory"), the tree
// of the user's saved device connections in nested groups, kept in the tables
// tCommDef and tGroupDef of kiv_user.mdb. Besides the entries it shows the
// fixed node "Direct Connect" above the root group. A double click or Enter
// on an entry, or Connect in its pop-up menu, connects through the main
// window's connect command; the pop-up menus add, rename and delete entries
// and groups and open the entry editor; entries and groups move by drag and
// drop. There is one directory window; closing it from its close box only
// hides it.
//
// Node keys tell the kind of node: "G" and the GroupID for a group, "o" and
// the KivID for an entry, "DC" for Direct Connect.
#pragma once

#include "db/recordset.h"
#include "device/connect_services.h"
#include "ui/form.h"
#include "ui/menu.h"
#include "ui/tree_view.h"
#include "directory/window_ids.h"

#include <QSet>
#include <QString>
#include <memory>

class frmKivDirectory : public ui::Form {
 public:
  static constexpr const char* kName = win::frmKivDirectory.c_str();

  // The pictures of the tree's image list, by number.
  enum Picture : int { kPicModem = 1, kPicSerial = 2, kPicGroup = 3, kPicRoot = 4, kPicDirect = 5, kPicNetwork = 6 };

  frmKivDirectory();
  ~frmKivDirectory() override;

  // The directory window while it is loaded, or null.
  static frmKivDirectory* loaded();
  // A name as the tree shows it: characters that turn the direction of text
  // shown as their code ("\u202E"), so that no name shows as another.
  static QString shownName(const QString& name);
  // The directory window, made and loaded when it is not loaded.
  static frmKivDirectory& load();

  // --- public state ------------------------------------------------------------------
  // The KivID of the entry the directory last connected successfully; 0 when
  // the window is made, -99 after a failed connect or a disconnect.
  qint32 mConnectedKivId = 0;
  // The recordsets of the data environment over tCommDef and tGroupDef, open
  // while the window is loaded. Their filter and position are shared: each
  // user sets its own filter before reading.
  db::Recordset* mrsCommDef = nullptr;
  db::Recordset* mrsGroupDef = nullptr;

  // The direct connect's time-out (seconds) and retries.
  float DirectConnectTimeout() const { return directConnectTimeout_; }
  void DirectConnectTimeout(float fDirectConnectTimeout) { directConnectTimeout_ = fDirectConnectTimeout; }
  qint16 DirectConnectRetries() const { return directConnectRetries_; }
  void DirectConnectRetries(qint16 iDirectConnectRetries) { directConnectRetries_ = iDirectConnectRetries; }

  // The pop-up menu commands, on the tree's selected node.
  // Group menu: 1 Add a Device, 2 Add a Group, 3 Delete Group, 4 Delete All Devices, 5 Rename.
  void mnuCommDirGroup_Click(int Index);
  // Device menu: 1 Properties, 2 Connect, 3 Disconnect, 5 Rename, 6 Delete Device
  // (without the question when bForceDelete is true).
  void mnuCommDirKiv_Click(int Index, bool bForceDelete);

  // --- controls ------------------------------------------------------------------------
  ui::TreeView* TreeView1 = nullptr;
  std::shared_ptr<ui::ImageList> ImageList1;
  // The two pop-up menus: the group menu and the device menu (also for Direct Connect).
  ui::Menu mnuCommDirGroup{QStringLiteral("mnuCommDirGroup"), QStringLiteral("CommDirGroup")};
  ui::Menu mnuCommDirKiv{QStringLiteral("mnuCommDirKiv"), QStringLiteral("CommDirKiv")};

  // Set while the tree is rebuilt or a connect started here runs.
  bool mBusy = false;
  // Set while a drag is on.
  bool mDragging = false;
  // Set only while a Rename command starts a label edit.
  bool mAllowLabelEdit = false;
  // The pointer position (twips) last recorded by the pointer-move handler.
  int mMouseX = 0, mMouseY = 0;

  // --- node kinds ------------------------------------------------------------------------
  static bool isDeviceKey(const QString& key) { return key.contains(QLatin1Char('o')); }
  static bool isGroupKey(const QString& key) { return key.contains(QLatin1Char('G')); }
  static bool isDirectConnectKey(const QString& key) { return key.toUpper() == QLatin1String("DC"); }
  // The number a key carries after its first character.
  static qint32 keyNumber(const QString& key);
  // The root group's node: the group node at the top of the tree.
  static bool isRootGroup(const ui::Node& node);
  // The next generated name: `prefix` ("New Device" or "New Group") and a
  // number one higher than the highest one the tree's labels use.
  QString nextGeneratedName(const QString& prefix) const;
  // True when the target lies under the dragged group, judged by the labels
  // of the target's ancestors.
  bool TargetIsChild(const ui::Node& dragged, const ui::Node& target);

 private:
  void Form_Load_();
  void Form_Activate_();
  void BuildTheTree();
  void AddBranch(const QString& name, qint32 id, qint32 parentId, bool isRoot);
  // The groups and entries the walk from the root did not reach, under the root.
  void addUnreachedUnderRoot(qint32 rootId);
  void RemoveBranch(ui::Node node);
  void setConnectCommandFor(const ui::Node& node);
  // The two recordsets; rt::Error 91 while they are not open.
  db::Recordset& commDef() const;
  db::Recordset& groupDef() const;

  void TreeView1_MouseMove(int Button, int Shift, int x, int y);
  QString hoverText(const ui::Node& node);
  void TreeView1_DblClick();
  void TreeView1_KeyPress(int& KeyAscii);
  void TreeView1_KeyDown(int& KeyCode, int Shift);
  void TreeView1_KeyUp(int& KeyCode, int Shift);
  void TreeView1_MouseDown(int Button, int Shift, int x, int y);
  void TreeView1_MouseUp(int Button, int Shift, int x, int y);
  void TreeView1_BeforeLabelEdit(bool& Cancel);
  void TreeView1_AfterLabelEdit(bool& Cancel, const QString& NewString);
  void TreeView1_DragOver(ui::Control& Source, int x, int y, int State);
  void TreeView1_DragDrop(ui::Control& Source, int x, int y);
  // The connect of a double click, Enter or the pop-up's Connect on a node.
  void connectNode(const ui::Node& node);
  void disconnect();
  void addDevice(const ui::Node& group);
  void addGroup(const ui::Node& parent);
  void deleteAllDevices(const ui::Node& group);
  void showProperties(ui::Node node);
  void startRename();
  bool dropAllowed(const ui::Node& dragged, const ui::Node& target);
  void dropEntryOnEntry(const ui::Node& dragged, const ui::Node& target);
  void dropEntryOnGroup(const ui::Node& dragged, const ui::Node& target);
  void dropGroupOnGroup(const ui::Node& dragged, const ui::Node& target);

  float directConnectTimeout_ = 3.0f;
  qint16 directConnectRetries_ = 3;
  int lastMoveX_ = 0, lastMoveY_ = 0;  // where the pointer-move handler last acted
  QString lastLabelEditKey_;           // the node of the last label-edit attempt
  QSet<qint32> branchGroups_;          // groups already in the tree during a rebuild
  bool unreachedSaid_ = false;          // entries shown under the root were told of
};

// What the device object reads of the directory window (the direct connect's
// timeout and retries, the entry last connected), the window's own values
// while it is loaded; the program's composition installs it.
std::shared_ptr<KivDirectoryLink> directoryWindowLink();
