// The design's device picture popup: the main window shows it, this window acts on its items.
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

void frmRtuNetwork::mnuPopupMenuRtuNetPic_Click(int Index) {
  if (Index == 1) {
    // As the Delete key on the picture's device node.
    const ui::Node node = TreeView().Nodes.find(
        rtunet::RtuNetNodeKey::forDevice(state_.mNetworkId, state_.mSelectedDevice).encode());
    if (!node) return;
    TreeView().setSelectedItem(node);
    DeleteSelectedNode();
    return;
  }
  if (Index != 2) return;
  ui::FormRef<frmRtuNetwork> self(this);
  std::shared_ptr<app::LongOperation> operation = operation_;
  app::LongOperationRun run(*operation);
  if (!run.started()) return;
  // Identify from the design: a second click ends it.
  if (identifyingDesign_) {
    if (!SendIdentify(0)) {
      if (self) stopIdentifyFailed();
      return;
    }
    if (self) EnableTabControls();
    return;
  }
  const qint16 d = state_.mSelectedDevice;
  if (d < 1 || d >= static_cast<int>(state_.mDevices.size())) return;
  const double id = state_.mDevices[static_cast<size_t>(d)].DeviceId;
  if (!(id > 0)) return;
  if (!SendIdentify(id) || !self) return;
  DisableTabControls();
  StartIdentifyBlink();
}
