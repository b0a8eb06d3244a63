// The RTU network window as a person opens it: Configure > I/O > "&Network
// Radio Module" chosen on the main window, for the tests of the window that
// run the whole program.
#pragma once

#include <QApplication>
#include <QWidget>
#include <memory>
#include <vector>

#include "common/press.h"
#include "common/settle.h"
#include "rtunet/frm_rtu_network.h"
#include "rtunet/rtu_net_design.h"
#include "shell/mdi_vantrel.h"
#include "ui/menu.h"
#include "views/views.h"

namespace testnet {

// The design the window tests save as the access point's network file:
// devices 1 to 3 commissioned (IDs 101 to 103, "RTU n"), an export of
// device 2 ("101,1,3", "FLOW") imported by device 3, both downloaded.
inline rtunet::RtuNetDesign designWithAnImport() {
  rtunet::RtuNetDesign design;
  design.mNetworkId = 7;
  design.mOffline = false;
  design.resetDesign(25, 25);
  for (int d = 1; d <= 3; ++d) {
    design.mDevices[static_cast<size_t>(d)].Commissioned = 1;
    design.mDevices[static_cast<size_t>(d)].DeviceId = 100 + d;
    design.mDevices[static_cast<size_t>(d)].Tag = QStringLiteral("RTU %1").arg(d);
  }
  rtunet::RtuNetExportRecord& exp = design.mExports.emplace_back();
  exp = {2, 1, 1, 1, 0, true, false, false, {}, QStringLiteral("101,1,3"), QStringLiteral("FLOW")};
  rtunet::RtuNetImportRecord& imp = design.mImports.emplace_back();
  imp.ExportId = 1;
  imp.RtuSrc = 2;
  imp.RtuDst = 3;
  imp.ImpLogical = 1;
  imp.ExpLogical = 1;
  imp.DataId = 1;
  imp.Downloaded = true;
  imp.IoTlp = QStringLiteral("101,1,3");
  return design;
}

// The item's number in Configure > I/O.
constexpr int kNetworkRadioItem = 18;

// Every network window open.
inline std::vector<frmRtuNetwork*> openNetworkWindows() {
  std::vector<frmRtuNetwork*> all;
  for (QWidget* w : QApplication::allWidgets())
    if (auto* f = dynamic_cast<frmRtuNetwork*>(w); f && f->isLoaded()) all.push_back(f);
  return all;
}

// The item chosen: the window of the active view it opened, or null when
// the item is hidden or greyed or no window opened on the active view.
inline frmRtuNetwork* chooseNetworkRadioModule(mdiVantrel& window, int settleMs = 100) {
  ui::Menu& io = window.menu(QStringLiteral("mnuConfigureIO"));
  ui::MenuItem* item = io.findItem(kNetworkRadioItem);
  if (!item || !item->Visible() || !item->Enabled()) return nullptr;
  testui::choose(io, kNetworkRadioItem);
  testwait::settle(settleMs);
  for (frmRtuNetwork* f : openNetworkWindows())
    if (f->parentClsView() == gViews().ActiveView()) return f;
  return nullptr;
}

}  // namespace testnet
