// frmRtuNetwork: what the Design tab's tree hands the canvas and the main
// window: parameter nodes dropped on a device's picture become imports of
// that device (rtu_net_drop.h keeps the rules and the slots), and a right
// click offers the tree's popup items of the node's kind.
#include "rtunet/frm_rtu_network.h"

#include "dictionary/db_support.h"
#include "dictionary/tlp_text.h"
#include "dictionary/view_access.h"
#include "rtunet/rtu_net_canvas.h"
#include "rtunet/rtu_net_design_view.h"
#include "rtunet/rtu_net_drop.h"
#include "rtunet/rtu_net_io_params.h"
#include "rtunet/rtu_net_io_tree.h"
#include "rtunet/rtu_net_node_key.h"
#include "runtime/error.h"
#include "runtime/line_break.h"
#include "shell/popup_item_caption.h"
#include "shell/registry.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "ui/tree_view.h"
#include "ui/twip_canvas.h"

namespace {

// Both are point types, not counts: pointsOf asks a device's configuration how many points of the
// type it has, and CreateImportExport takes the answers as the limits of a drop.
constexpr qint16 kExportPoints = 174;
constexpr qint16 kImportPoints = 175;

// A missing view or configuration counts as 0 points, so a caller may pass the result of
// CRemoteView untested.
qint16 pointsOf(ViewAccess* view, qint16 pointType) {
  ConfigSource* config = view ? view->Config() : nullptr;
  return config ? config->NumPoints(pointType) : qint16(0);
}

// "2 - Well 7": a device as its node and its name box name it.
QString deviceName(const rtunet::RtuNetworkState& s, qint16 device) {
  // The test guards the index into mDevices: a number the design does not hold gives just "7 - ",
  // with an empty tag.
  const QString tag = s.hasDevice(device) ? s.mDevices[static_cast<size_t>(device)].Tag.trimmed() : QString();
  return QString::number(device) + QStringLiteral(" - ") + tag;
}

}  // namespace

QString frmRtuNetwork::busyDropText() {
  return QStringLiteral("The window is busy with another operation: the drop was not made. Try again when it ends.");
}

// Runs the drop as one long operation, making the imports one by one through CreateImportExport.
// Imports made before the drop ends early stay in the design.
void frmRtuNetwork::picRtu_DragDrop(qint16 device) {
  ui::FormRef<frmRtuNetwork> self(this);
  // The local share keeps the operation alive for `run`, which refers to it, even if the window
  // goes during the drop. It is declared first so that it is destroyed after `run`.
  std::shared_ptr<app::LongOperation> operation = operation_;
  app::LongOperationRun run(*operation);
  // Tested before the busy and read-only messages, so that dropping any other kind of node ends
  // silently.
  if (state_.mSelectedNodeType != rtunet::nodekind::Parameter) return;
  if (!run.started()) {
    ui::msgBox(busyDropText(), ui::Buttons::OK, ui::Icon::Information);
    return;
  }
  if (mReadOnly) {
    ui::msgBox(QStringLiteral("This window is read-only: no import can be added to the design."), ui::Buttons::OK,
               ui::Icon::Information);
    return;
  }
  const ui::MousePointer pointer = ui::screenMousePointer();
  ui::setScreenMousePointer(ui::MousePointer::Hourglass);
  const bool locked = designView_->BusyLockSet();
  try {
    ui::TreeView& tree = TreeView();
    rtunet::ParameterSelection& picked = designView_->selection();
    // With no parameters picked, the tree's selected node is the one dropped.
    if (picked.empty()) picked.add(tree, tree.SelectedItem());
    // In the order they were picked; the first that cannot be made ends the drop.
    const QStringList keys = picked.keys();
    // The loop walks its own copy of the keys and looks up each node at its turn, because adding
    // an import changes the tree and a node found earlier may be gone.
    for (const QString& key : keys) {
      const ui::Node node = tree.Nodes.find(key);
      const qint16 source = rtunet::NodeDevice(key);
      if (!node) {
        // Gone with a refresh of its device's tree: the rest of the drop is not made.
        ui::msgBox(QStringLiteral("The picked parameter %1 of device %2 is no longer in the tree: no further import "
                                  "was added.")
                       .arg(rtunet::NodeTlpText(key), deviceName(state_, source)),
                   ui::Buttons::OK, ui::Icon::Warning);
        break;
      }
      // A selection may mix devices: the target's own parameters and imports that already exist
      // are passed over without ending the drop. Dropping the same parameter twice on one device
      // thus makes one import.
      if (source == device) continue;
      if (rtunet::ImportExists(state_, source, device, rtunet::NodeTlpText(key))) continue;
      const qint16 made = CreateImportExport(node.Index(), source, device);
      if (!self) return;
      // 0 means no import was made. Stopping here spares the user the same message for each
      // remaining parameter: with five picked and no slot for the third, two imports stay and one
      // refusal is shown.
      if (made == 0) break;
    }
    // The lines of the dragged parameter, the new ones with them.
    if (const ui::Node shown = tree.SelectedItem()) designView_->DrawTheLines(shown);
  } catch (const rt::Error& e) {
    if (!self) return;
    ui::reportError(Name() + QStringLiteral(":picRtu_DragDrop Error "), e, ui::Icon::Warning);
  }
  if (!self) return;
  // The catch above falls through to here while the window lives, so a failed drop releases the
  // lock too. It is cleared only if BusyLockSet reported true.
  if (locked) designView_->BusyLockClear();
  ui::setScreenMousePointer(pointer);
}

// Returns the new import's index, or 0 when none was made. The checks and limits come first, then
// the design's records change, and the canvas and tree follow from the new record.
qint16 frmRtuNetwork::CreateImportExport(int nodeIndex, qint16 source, qint16 destination) {
  ui::FormRef<frmRtuNetwork> self(this);
  try {
    ui::TreeView& tree = TreeView();
    const ui::Node node = tree.Nodes(nodeIndex);
    const QString tlp = rtunet::NodeTlpText(node.Key());
    if (tlp.isEmpty()) {
      ui::msgBox(QStringLiteral("The node \"%1\" names no parameter: no import was added.").arg(node.Text()),
                 ui::Buttons::OK, ui::Icon::Warning);
      return 0;
    }
    // Both devices are checked before a view is asked for or mDevices is indexed with their
    // numbers.
    for (const qint16 d : {source, destination}) {
      if (state_.hasDevice(d)) continue;
      ui::msgBox(QStringLiteral("Device %1 is not in the network: no import was added.").arg(d), ui::Buttons::OK,
                 ui::Icon::Warning);
      return 0;
    }
    ViewAccess* sourceView = CRemoteView(source);
    // Getting a view can end with the window gone, so `self` is tested before the returned pointer
    // or any member is used.
    if (!self) return 0;
    if (!sourceView) {
      ui::msgBox(QStringLiteral("Device %1 has no configuration to export from.").arg(deviceName(state_, source)),
                 ui::Buttons::OK, ui::Icon::Warning);
      return 0;
    }
    // The text is parsed with the source device's view, as the point type and parameter are that
    // device's. Abbreviations ABC and XYZ with logical 3 give the tag "ABC 3, XYZ".
    const TLPRecord t = FormFuncs::ParseTLP(sourceView, tlp);
    const PointParameterNameRecord names = DbSupport::PointTypeParameterName(*sourceView, t.PointType, t.Parameter);
    const QString tag = names.PointTypeAbbrev + QLatin1Char(' ') + QString::number(t.Logical) + QStringLiteral(", ") +
                        names.ParameterAbbrev;
    rtunet::DropLimits limits;
    limits.sourceExports = pointsOf(sourceView, kExportPoints);
    ViewAccess* destinationView = CRemoteView(destination);
    if (!self) return 0;
    // Unlike the source, a destination without a view is not refused here: it goes to the drop
    // rules with a limit of 0 imports.
    limits.destinationImports = pointsOf(destinationView, kImportPoints);

    // The namespace is needed: the unqualified name would find this member function instead.
    const rtunet::DropOutcome made = rtunet::CreateImportExport(state_, source, destination, tlp, tag, limits);
    switch (made.refusal) {
      case rtunet::DropRefusal::None: break;
      case rtunet::DropRefusal::ExportsFull:
        ui::msgBox(QStringLiteral("There are no export points available for the source device.") + rt::kCrLf +
                       QStringLiteral("The number of exports is limited to ") + QString::number(limits.sourceExports) +
                       QStringLiteral(" per device.") + rt::kCrLf + QStringLiteral("Source device: ") +
                       deviceName(state_, source),
                   ui::Buttons::OK, ui::Icon::Warning);
        return 0;
      case rtunet::DropRefusal::ImportsFull:
        ui::msgBox(QStringLiteral("There are no import points available for the destination device.") + rt::kCrLf +
                       QStringLiteral("The number of imports is limited to ") +
                       QString::number(limits.destinationImports) + QStringLiteral(" per device.") + rt::kCrLf +
                       QStringLiteral("Destination device: ") + deviceName(state_, destination),
                   ui::Buttons::OK, ui::Icon::Warning);
        return 0;
      case rtunet::DropRefusal::NoSlot:
        ui::msgBox(QStringLiteral("The design holds as many imports and exports as it can: no import was added."),
                   ui::Buttons::OK, ui::Icon::Warning);
        return 0;
      // These two return without a message; picRtu_DragDrop has already passed over both cases.
      case rtunet::DropRefusal::SameDevice:
      case rtunet::DropRefusal::AlreadyThere: return 0;
    }
    const qint16 i = made.importIndex;
    rtunet::RtuNetImportRecord& imp = state_.mImports[static_cast<size_t>(i)];
    // The record keeps its line if the canvas has it loaded; otherwise a new line is made and its
    // index stored in the record, where DrawImportLine's import finds it.
    if (!designCanvas_->ImportLineLoaded(imp.LineIndex)) imp.LineIndex = designCanvas_->NewImportLine();
    if (ui::TwipShape* line = designCanvas_->line(imp.LineIndex)) line->setVisible(true);

    // The exported parameter in bold, with its point and its group.
    rtunet::setBold(node);
    ui::Node up = node.Parent();
    // Normally level 0 is the point and level 1 its group, where the walk stops. One level deeper,
    // level 1 is the point, so the walk goes on to level 2 for the group.
    for (int level = 0; up && level < 3; ++level, up = up.Parent()) {
      rtunet::setBold(up);
      // Under "More Parameters" the parameter sits one level deeper: the group is one further up.
      if (level == 1 && rtunet::NodeKind(up.Key()) != rtunet::nodekind::Point) break;
    }
    designCanvas_->DrawImportLine(i);
    rtunet::AddImportToTree(tree, state_, i, [this](qint16 n) { return CRemoteView(n); });
    if (!self) return 0;
    SetModifiedDevices();
    MarkDesignChanged();
    return i;
  } catch (const rt::Error& e) {
    if (self) ui::reportError(Name() + QStringLiteral(":CreateImportExport Error "), e, ui::Icon::Warning);
    return 0;
  }
}

// The coordinates are not needed, since the selected node stands for the press. No menu is offered
// while an operation runs.
void frmRtuNetwork::TreeView_MouseUp(int button, int x, int y) {
  (void)x;
  (void)y;
  constexpr int kRightButton = 2;
  if (button != kRightButton || operation().busy()) return;
  try {
    // The node of the press (the widened hit test found it).
    const ui::Node node = TreeView().SelectedItem();
    if (!node) return;
    const QString key = node.Key();
    const qint16 kind = rtunet::NodeKind(key);
    // Recorded before the kinds without a menu return; picRtu_DragDrop tests the same field to
    // tell whether a parameter is being dropped.
    state_.mSelectedNodeType = kind;
    const bool online = state_.mOnline;
    const bool writable = !mReadOnly;
    // Indexed by menu item number, so entry 0 is unused; items a case does not set stay hidden.
    bool shown[10] = {};
    switch (kind) {
      case rtunet::nodekind::Network:
        // The network's one item downloads to all devices, so offline there is nothing to offer.
        if (!online) return;
        shown[8] = true;
        break;
      case rtunet::nodekind::Device: {
        const qint16 d = rtunet::NodeDevice(key);
        if (!state_.hasDevice(d) || !designCanvas_->DevicePictureVisible(d)) return;
        state_.mSelectedDevice = d;
        shown[1] = true;
        // Offline a device offers just its removal, item 1. Items 4 and 7 have no action in
        // mnuPopupMenuRtuNetTree_Click.
        shown[4] = shown[5] = shown[7] = shown[9] = online;
        // Offline the tags come from the device's file, read with it.
        shown[6] = online;
        break;
      }
      case rtunet::nodekind::ExportFolder:
        if (key.size() <= 3) return;
        shown[2] = true;
        break;
      case rtunet::nodekind::ImportFolder:
        if (key.size() <= 3) return;
        shown[3] = true;
        break;
      default: return;
    }
    const QString menu = QStringLiteral("mnuPopupMenuRtuNetTree");
    setPopupItemCaptions({{menu, 8, QStringLiteral("Download Network Configuration to ALL Devices")},
                          {menu, 9, QStringLiteral("Download Network Configuration to Device")}});
    // The removals change the design and the two downloads (both run "&Download Changes") write the devices.
    const bool enabled[10] = {false, writable, writable, writable, true, writable, writable, true, writable, writable};
    std::vector<PopupItemState> items;
    // Hidden items are sent too, so each call states all nine. In a read-only window online, a
    // device node shows 1, 4, 5, 6, 7 and 9, with only 4 and 7 enabled.
    for (int index = 1; index <= 9; ++index) items.push_back({menu, index, enabled[index], shown[index]});
    programRegistry().showPopupMenu(menu, items);
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":TreeView_MouseUp Error "), e, ui::Icon::Warning);
  }
}
