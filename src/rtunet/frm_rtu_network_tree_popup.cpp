// The design's design tree popup: the main window shows it, this window acts on its items.
#include "rtunet/frm_rtu_network.h"

#include <memory>

#include "app/long_operation.h"
#include "rtunet/rtu_net_canvas.h"
#include "rtunet/rtu_net_node_key.h"
#include "shell/popup_item_caption.h"
#include "ui/form.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "ui/tree_view.h"

void frmRtuNetwork::mnuPopupMenuRtuNetTree_Click(int Index) {
  if (Index >= 1 && Index <= 3) DeleteSelectedNode();
  if (Index == 8 || Index == 9) DownloadFromTreePopup();
  if (Index == 5) {
    std::shared_ptr<app::LongOperation> operation = operation_;
    app::LongOperationRun run(*operation);
    if (run.started()) RefreshDeviceTree();
  }
}

bool frmRtuNetwork::RefreshDeviceTree() {
  ui::FormRef<frmRtuNetwork> self(this);
  const ui::Node node = TreeView().SelectedItem();
  if (!node) return false;
  const QString key = node.Key();
  const qint16 d = rtunet::NodeDevice(key);
  if (!state_.hasDevice(d)) return false;
  ui::setScreenMousePointer(ui::MousePointer::Hourglass);
  // The device's view is made again from what is read now.
  if (d > 1 && state_.mOnline) CloseRemoteView(d);
  const bool read = ReadNetworkDevice(d);
  if (!self) return false;
  ui::setScreenMousePointer(ui::MousePointer::Default);
  if (!read) return false;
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
