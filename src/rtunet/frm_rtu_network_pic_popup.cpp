// The design's device picture popup: the main window shows it, this window acts on its items.
#include "rtunet/frm_rtu_network.h"

#include <memory>

#include <QMdiSubWindow>

#include "app/long_operation.h"
#include "device/device_link_facts.h"
#include "dictionary/config_data_store.h"
#include "dictionary/view_access.h"
#include "rtunet/rtu_net_canvas.h"
#include "rtunet/rtu_net_connect.h"
#include "rtunet/rtu_net_node_key.h"
#include "rtunet/rtu_network_support.h"
#include "runtime/error.h"
#include "shell/popup_item_caption.h"
#include "shell/shell_services.h"
#include "shell/tree_window.h"
#include "ui/form.h"
#include "ui/interaction.h"
#include "ui/main_area.h"
#include "ui/message_count.h"
#include "ui/mouse_pointer.h"
#include "ui/tree_view.h"
#include "views/views.h"

namespace {

// The window frame's state: the MDI child's when the window lies in the main window's area.
Qt::WindowStates frameState(const QWidget& window) {
  if (const auto* sub = qobject_cast<const QMdiSubWindow*>(window.parentWidget())) return sub->windowState();
  return window.windowState();
}

}  // namespace

void frmRtuNetwork::mnuPopupMenuRtuNetPic_Click(int Index) {
  ui::FormRef<frmRtuNetwork> self(this);
  try {
    if (Index == 1) {
      // As the Delete key on the device node of the picture under the menu.
      const ui::Node node = TreeView().Nodes.find(
          rtunet::RtuNetNodeKey::forDevice(state_.mNetworkId, state_.mPopupDevice).encode());
      if (!node) return;
      if (operation_->busy()) {
        ui::msgBox(QStringLiteral("The window is busy with another operation: the device was not removed. Try again "
                                  "when it ends."),
                   ui::Buttons::OK, ui::Icon::Information);
        return;
      }
      TreeView().setSelectedItem(node);
      DeleteSelectedNode();
      return;
    }
    if (Index == 2) {
      IdentifyFromPopup();
      return;
    }
    if (Index == 3) ConnectToDevice(state_.mPopupDevice);
  } catch (const rt::Error& e) {
    if (!self) return;
    setEnabled(true);
    ui::reportError(Name() + QStringLiteral(":mnuPopupMenuRtuNetPic_Click Error "), e, ui::Icon::Warning);
  }
}

void frmRtuNetwork::IdentifyFromPopup() {
  ui::FormRef<frmRtuNetwork> self(this);
  std::shared_ptr<app::LongOperation> operation = operation_;
  app::LongOperationRun run(*operation);
  if (!run.started()) return;
  // "Stop Identifying" ends whichever device identifies itself.
  // A stop that fails is said, and the window comes back all the same: its
  // controls stay usable, and the device can be identified and stopped again.
  if (identifyingDesign_) {
    const bool stopped = SendIdentify(0);
    if (!self) return;
    if (!stopped) stopIdentifyFailed();
    if (self) EnableTabControls();
    return;
  }
  const qint16 d = state_.mPopupDevice;
  if (!state_.hasDevice(d)) return;
  askedForByName(d);
  const rtunet::RtuNetDeviceRecord& record = state_.mDevices[static_cast<size_t>(d)];
  // A designed device without a radio (-1) or an empty entry (0) has nothing to identify.
  if (!rtunet::hasRadio(record.DeviceId)) {
    ui::msgBox(rtunet::noRadioText(d, record), ui::Buttons::OK, ui::Icon::Information);
    return;
  }
  if (!SendIdentify(record.DeviceId) || !self) return;
  DisableTabControls();
  StartIdentifyBlink();
}

bool frmRtuNetwork::DeviceAddressUnique(qint16 device) const {
  return rtunet::deviceAddressUnique(state_.mDevices, device);
}

void frmRtuNetwork::ConnectToDevice(qint16 device) {
  if (!state_.hasDevice(device)) return;
  askedForByName(device);
  const rtunet::RtuNetDeviceRecord record = state_.mDevices[static_cast<size_t>(device)];
  if (!DeviceAddressUnique(device)) {
    ui::msgBox(rtunet::addressNotUniqueText(device, record), ui::Buttons::OK, ui::Icon::Information);
    return;
  }
  // A device connected earlier: its tree window comes to the front as this window is shown.
  for (const std::shared_ptr<clsView>& v : gViews().NewEnum()) {
    if (!v || !v->IsRemoteDeviceView() || !rtunet::isConnectedViewKey(v->Key(), device)) continue;
    // A device of the same number in another network has its own address.
    if (const ConfigDataStore* data = v->ConfigData();
        data && (data->KivAddress() != record.KivAddress || data->KivGroup() != record.KivGroup))
      continue;
    if (ShellTreeWindow* tree = treeWindowOf(*v)) {
      tree->WindowState(frameState(*this));
      tree->Show();
    }
    return;
  }
  ui::FormRef<frmRtuNetwork> self(this);
  std::shared_ptr<app::LongOperation> operation = operation_;
  {
    app::LongOperationRun run(*operation);
    if (!run.started()) return;
    const std::shared_ptr<clsView> parent = parentClsView();
    const RequestAddresses* from = parent ? parent->as<RequestAddresses>() : nullptr;
    const RequestAddresses host = from ? *from : RequestAddresses{};
    setEnabled(false);
    PassthruLockCheck();
    if (!self) return;
    const quint64 said = ui::messageBoxesShown();
    const bool connected = RtuNetworkSupport::Net_ConnectToKiv(device, record.KivAddress, record.KivGroup,
                                                                host.AppAddress(), host.AppGroup());
    if (!self) return;
    setEnabled(true);
    if (connected) {
      for (const std::shared_ptr<clsView>& v : gViews().NewEnum())
        if (v && v->IsRemoteDeviceView() && rtunet::isConnectedViewKey(v->Key(), device)) connectedViews_.push_back(v);
    } else {
      if (ui::messageBoxesShown() == said) {
        // Nothing under the connect said why: the device did not answer.
        ui::msgBox(rtunet::connectFailedText(device, record), ui::Buttons::OK, ui::Icon::Warning);
      }
      // While this window was disabled another may have come forward.
      if (self) ui::bringToFront(this);
    }
  }
  if (self) closeIfAsked();
}

void frmRtuNetwork::UnloadConnectedViews() {
  // The full views this window opened by Connect To Device end with it; one
  // whose tree window the person closed already is gone from the list.
  const std::vector<std::weak_ptr<clsView>> opened = std::exchange(connectedViews_, {});
  for (const std::weak_ptr<clsView>& weak : opened) {
    const std::shared_ptr<clsView> view = weak.lock();
    if (!view) continue;
    bool listed = false;
    for (const std::shared_ptr<clsView>& v : gViews().NewEnum()) listed = listed || v == view;
    if (!listed) continue;
    if (ShellTreeWindow* tree = treeWindowOf(*view)) {
      if (!tree->unloading()) tree->Unload();
    } else {
      shellServices().closeTreeWindow(view);
    }
  }
}
