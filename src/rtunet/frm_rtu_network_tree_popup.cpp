// The design's design tree popup: the main window shows it, this window acts on its items.
#include "rtunet/frm_rtu_network.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "app/long_operation.h"
#include "db/connection.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "dictionary/db_support.h"
#include "dictionary/point_type_numbers.h"
#include "dictionary/view_access.h"
#include "rtunet/rtu_net_canvas.h"
#include "rtunet/rtu_net_config_file.h"
#include "rtunet/rtu_net_io_params.h"
#include "rtunet/rtu_net_node_key.h"
#include "runtime/error.h"
#include "runtime/line_break.h"
#include "shell/popup_item_caption.h"
#include "ui/form.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "ui/tree_view.h"

namespace {

constexpr qint16 kMeterValues = 47;

// The hourglass over the window while a refresh runs, the default pointer after it.
class RefreshPointer {
 public:
  RefreshPointer() { ui::setScreenMousePointer(ui::MousePointer::Hourglass); }
  ~RefreshPointer() { ui::setScreenMousePointer(ui::MousePointer::Default); }
  RefreshPointer(const RefreshPointer&) = delete;
  RefreshPointer& operator=(const RefreshPointer&) = delete;
};

// The key of the tree's selected node and its device; device 0 when there is
// no node or the design has no such device.
std::pair<QString, qint16> selectedDevice(frmRtuNetwork& f) {
  const ui::Node node = f.TreeView().SelectedItem();
  if (!node) return {QString(), 0};
  const QString key = node.Key();
  const qint16 d = rtunet::NodeDevice(key);
  return {key, f.state().hasDevice(d) ? d : qint16(0)};
}

}  // namespace

void frmRtuNetwork::mnuPopupMenuRtuNetTree_Click(int Index) {
  ui::FormRef<frmRtuNetwork> self(this);
  try {
    switch (Index) {
      case 1:
      case 2:
      case 3: DeleteSelectedNode(); break;
      case 5:
      case 6: {
        std::shared_ptr<app::LongOperation> operation = operation_;
        app::LongOperationRun run(*operation);
        if (!run.started()) break;
        if (Index == 5) RefreshDeviceTree();
        else RefreshTags();
        break;
      }
      case 8:
      case 9: RedownloadFromTreePopup(Index == 8); break;
      // The separators and any other item do nothing.
      default: break;
    }
  } catch (const rt::Error& e) {
    if (self) ui::reportError(Name() + QStringLiteral(":mnuPopupMenuRtuNetTree_Click Error "), e, ui::Icon::Warning);
  }
}

bool frmRtuNetwork::refuseOnReadOnly(const QString& what) {
  if (!mReadOnly) return false;
  ui::msgBox(QStringLiteral("This window is read-only: ") + what, ui::Buttons::OK, ui::Icon::Information);
  return true;
}

bool frmRtuNetwork::RefreshDeviceTree() {
  ui::FormRef<frmRtuNetwork> self(this);
  const auto [key, d] = selectedDevice(*this);
  if (d < 1) return false;
  askedForByName(d);
  RefreshPointer pointer;
  // The device's view is made again from what is read now; when the read
  // fails it stays closed (the next use makes it again from the record) and
  // the tree is left as it is, the read having said why.
  if (d > 1) CloseRemoteView(d);
  const bool read = ReadNetworkDevice(d);
  if (!self || !read) return false;
  if (d > 1) CreateRemoteView(d);
  if (!self) return false;
  SaveConfiguration(false, false);
  if (!self) return false;
  RebuildDesignView();
  if (!self) return false;
  if (const ui::Node again = TreeView().Nodes.find(key)) {
    TreeView().setSelectedItem(again);
    ui::Node shown = again;
    shown.setExpanded(true);
  }
  return true;
}

bool frmRtuNetwork::RefreshTags() {
  ui::FormRef<frmRtuNetwork> self(this);
  const auto [key, d] = selectedDevice(*this);
  if (d < 1) return false;
  const ui::Node deviceNode = TreeView().Nodes.find(rtunet::RtuNetNodeKey::forDevice(state_.mNetworkId, d).encode());
  if (!deviceNode) return false;
  RefreshPointer pointer;
  ViewAccess* view = CRemoteView(d);
  if (!self) return false;
  if (!view) {
    ui::msgBox(QStringLiteral("The tags of device %1 were not read: its configuration is not known.").arg(d),
               ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  // The point-type groups whose points carry tags ("Meter Values" carry
  // those of "Meter Cfg"), and whether the tree shows their tags already.
  struct Group {
    qint16 tagType;
    int index;
    bool shown;
  };
  std::vector<Group> groups;
  std::map<qint16, std::vector<std::pair<qint64, QString>>> kept;
  for (ui::Node c = deviceNode.Child(); c; c = c.Next()) {
    if (rtunet::NodeKind(c.Key()) != rtunet::nodekind::PointType) continue;
    qint16 type = rtunet::NodePointType(c.Key());
    if (type == kMeterValues) type = pointtype::kMeterRun;
    if (!DbSupport::PointTypeHasTag(*view, type)) continue;
    const bool shown = c.Child() && !rtunet::NeedsIoTags(c);
    groups.push_back({type, c.Index(), shown});
    // Only the tags read again now are let go: a group not open keeps its
    // kept tags for the file and for a layout built from it.
    if (shown) kept[type];
  }
  // The tags kept in the working copy are let go, so that they are asked of
  // the device again; those of a type whose read fails are put back.
  db::Connection* cn = netConfig_ ? &netConfig_->connection() : nullptr;
  if (cn && !kept.empty()) {
    db::Transaction drop(*cn);
    for (auto& [type, rows] : kept) {
      db::Statement st(*cn, QStringLiteral("SELECT PointNumber, Value FROM tConfigData WHERE ConfigHeaderID = ? AND "
                                           "PointType = ? AND Parameter = 0"));
      st.bind({db::Value(qint64(d)), db::Value(qint64(type))});
      while (st.step()) rows.emplace_back(st.column(0).toLongLong(), st.column(1).toString());
      cn->execute(QStringLiteral("DELETE FROM tConfigData WHERE ConfigHeaderID = ? AND PointType = ? AND Parameter = 0"),
                  {db::Value(qint64(d)), db::Value(qint64(type))});
    }
    drop.commit();
  }
  bool readAny = false;
  std::vector<qint16> done;
  for (const Group& g : groups) {
    if (!g.shown || std::find(done.begin(), done.end(), g.tagType) != done.end()) continue;
    done.push_back(g.tagType);
    const bool read = GetIoTagsFromDevice(g.index);
    if (!self) return false;
    readAny = readAny || read;
    if (read || !cn) continue;
    db::Transaction back(*cn);
    for (const auto& [number, value] : kept[g.tagType])
      cn->execute(QStringLiteral("INSERT INTO tConfigData (ConfigHeaderID, PointType, PointNumber, Parameter, Value) "
                                 "VALUES (?, ?, ?, 0, ?)"),
                  {db::Value(qint64(d)), db::Value(qint64(g.tagType)), db::Value(number), db::Value(value)});
    back.commit();
  }
  if (const ui::Node again = TreeView().Nodes.find(key)) TreeView().setSelectedItem(again);
  return readAny;
}

void frmRtuNetwork::RedownloadFromTreePopup(bool allDevices) {
  ui::FormRef<frmRtuNetwork> self(this);
  if (refuseOnReadOnly(QStringLiteral("the network configuration was not downloaded."))) return;
  if (cmdButton(12).Enabled()) {
    ui::msgBox(QStringLiteral("You must first download pending changes then try again."), ui::Buttons::OK,
               ui::Icon::Information);
    return;
  }
  qint16 only = 0;
  if (!allDevices) {
    only = selectedDevice(*this).second;
    if (only < 1) return;
  }
  const QString question = (allDevices ? QStringLiteral("ALL Imports and Exports defined in ALL devices will be "
                                                        "cleared and re-downloaded.")
                                       : QStringLiteral("Imports and Exports defined in the selected device will be "
                                                        "cleared and re-downloaded.")) +
                           rt::kCrLf + rt::kCrLf + QStringLiteral("Do you want to continue?");
  // Its Yes clears the devices' tables: nobody there to answer means No.
  // Enter answers No for all devices, Yes for the selected one (a warning
  // that defaults to No follows).
  ui::Message m{question, ui::Buttons::YesNo, ui::Icon::Question, ui::appTitle(), allDevices ? 2 : 1};
  m.destroysData = true;
  if (ui::interaction().messageBox(m) != ui::Answer::Yes) return;
  if (!self || ConfirmWarmStart() != 6 || !self) return;
  rtunet::RtuNetworkState& s = state_;
  const auto concerned = [allDevices, only](qint16 d) { return allDevices ? d >= 1 : d == only; };
  for (qint16 d = 1; d <= s.deviceCount(); ++d)
    if (concerned(d)) s.mDevices[static_cast<std::size_t>(d)].Initialized = false;
  // A live entry is written again; one removed from the design that its
  // device held waits to be deleted there again (the device's tables are
  // cleared first, which frees it); a free slot stays free.
  for (qint16 e = 1; e <= s.exportCount(); ++e) {
    rtunet::RtuNetExportRecord& x = s.mExports[static_cast<std::size_t>(e)];
    if (!concerned(x.RtuSrc)) continue;
    if (x.Status == -1) {
      if (x.Downloaded) x.Modified = true;
      continue;
    }
    x.Downloaded = false;
    x.Modified = true;
  }
  for (qint16 m = 1; m <= s.importCount(); ++m) {
    rtunet::RtuNetImportRecord& x = s.mImports[static_cast<std::size_t>(m)];
    if (!concerned(x.RtuDst)) continue;
    if (x.Status == -1) {
      if (x.Downloaded) x.Modified = true;
      continue;
    }
    x.Downloaded = false;
    x.Modified = true;
  }
  SetModifiedDevices();
  if (!self) return;
  // A device the design gives no entry is cleared all the same: what it
  // holds beyond the design goes.
  clearDevices_.clear();
  for (qint16 d = 1; d <= s.deviceCount(); ++d)
    if (concerned(d) && s.mDevices[static_cast<std::size_t>(d)].Commissioned == 1) clearDevices_.push_back(d);
  try {
    DownloadFromTreePopup();
  } catch (...) {
    if (self) clearDevices_.clear();
    throw;
  }
  if (self) clearDevices_.clear();
}
