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
#include "shell/mdi_vantrel.h"
#include "ui/menu.h"
#include "views/views.h"

namespace testnet {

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
