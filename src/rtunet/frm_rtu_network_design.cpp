// The RTU network window's Design tab made again from its working copy.
#include "rtunet/frm_rtu_network.h"

#include "rtunet/rtu_net_canvas.h"
#include "rtunet/rtu_net_config_file.h"
#include "rtunet/rtu_net_io_tree.h"
#include "rtunet/rtu_net_tree.h"
#include "ui/tree_view.h"

void frmRtuNetwork::RebuildDesignView() {
  designCanvas_->UnloadDesignObjects();
  TreeView().Nodes.Clear();
  rtunet::AddDevicesToTree(TreeView(), state_);
  rtunet::SetupTreeViewImages(TreeView());
  if (!netConfig_) return;
  GetNetConfigData();
  designCanvas_->BuildLayout(netConfig_->connection());
}
