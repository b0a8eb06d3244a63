// frmRtuNetwork: the one dispatch of the buttons of the six tabs. While an
// operation of the window runs (it yields to the message loop, so clicks
// arrive meanwhile) only the three stop routes act: "Stop Scan", "Stop
// Discovery" and "Stop Identifying"; every other click is dropped. Otherwise
// the command runs under the window's operation with the hourglass over the
// window and its four grids, the message loop runs once at its end, and a
// close asked for meanwhile (or the reopening after an access point change)
// is carried out.
#include "rtunet/frm_rtu_network.h"

#include "app/clock.h"
#include "formkit/control_arrays.h"
#include "ui/grid.h"
#include "ui/interaction.h"
#include "ui/list_controls.h"
#include "ui/mouse_pointer.h"

namespace {

}  // namespace

void frmRtuNetwork::cmdButtonClick(int index) { dispatchButton(index); }

void frmRtuNetwork::waitPointers(bool on) {
  const ui::MousePointer pointer = on ? ui::MousePointer::Hourglass : ui::MousePointer::Default;
  ui::setMousePointer(*this, pointer);
  for (ui::Grid* grid : {&control<ui::Grid>(QStringLiteral("FlexGrid"), 0), &control<ui::Grid>(QStringLiteral("FlexGrid"), 1),
                         &UncomList(), &ComList()})
    ui::setMousePointer(*grid->widget(), pointer);
}

void frmRtuNetwork::routeStop(int index) {
  if (state_.mScanMode == 1 && (index == 9 || index == 13)) {
    // The scan ends after the tick that runs.
    state_.mStopScan = true;
    return;
  }
  if (index == 10 && state_.mDiscovering && cmdButton(10).Caption().contains(QStringLiteral("Stop"))) {
    state_.mCancelRequested = true;
    return;
  }
  if (index == 16 && cmdButton(16).Caption().contains(QStringLiteral("Stop"))) {
    ToggleIdentify();
    return;
  }
  // Any other click while an operation runs does nothing.
}

void frmRtuNetwork::dispatchButton(int index) {
  if (operation_->busy() || busy()) {
    routeStop(index);
    return;
  }
  ui::FormRef<frmRtuNetwork> self(this);
  bool ran = false;
  switch (index) {
    case 2:
    case 3:
    case 9:
    case 13:
    case 999: ran = runOwnCommand(index); break;
    default:
      waitPointers(true);
      ran = runCommand(index);
      if (!self) return;
      app::doEvents();
      if (!self) return;
      waitPointers(false);
      break;
  }
  if (!ran || !self) return;
  if (std::exchange(reloadAfterCommand_, false)) {
    // The access point setting changed: the main window opens the window again.
    Unload();
    return;
  }
  closeIfAsked();
}

bool frmRtuNetwork::runOwnCommand(int index) {
  std::shared_ptr<app::LongOperation> operation = operation_;
  ui::FormRef<frmRtuNetwork> self(this);
  {
    app::LongOperationRun run(*operation);
    if (!run.started()) return false;
    waitPointers(true);
    switch (index) {
      case 2:
      case 3: moduleUpdateOrApply(index); break;
      case 9:
      case 13:
        if (index == 9 && state_.mScanMode != 1) {
          Combo2().setVisible(false);
          AskSaveComListChanges();
          if (!self) return true;
        }
        // The scan's own ticks run under the operation; the one that starts or stops it must not hold it.
        break;
      default: break;  // KeepAlive: only the common steps
    }
    if (!self) return true;
    app::doEvents();
    if (!self) return true;
    waitPointers(false);
  }
  if (index == 9 || index == 13) {
    if (state_.mScanMode == 1) StopAutoScan();
    else StartAutoScan();
  }
  return true;
}

// --- the "Device :" list of the Import-Export Values tab ---------------------------------------------

void frmRtuNetwork::pointListClick(int) {
  if (fillingDevices_ || !isLoaded()) return;
  auto& device = control<ui::ComboBox>(controlarray::kComboBox, 0);
  // A choice that arrives while the list's read runs (the read closes the
  // list meanwhile) asks for one more read, of the device chosen last.
  if (valuesReads_ > 0) {
    ++valuesReads_;
    return;
  }
  if (!device.Enabled() || device.ListIndex() < 0) return;
  std::shared_ptr<app::LongOperation> operation = operation_;
  ui::FormRef<frmRtuNetwork> self(this);
  app::LongOperationRun run(*operation);
  if (!run.started()) return;
  waitPointers(true);
  valuesReads_ = 1;
  while (valuesReads_ > 0) {
    SetupImpExpValuesGrids();
    const int chosen = device.ListIndex();
    if (chosen >= 0) ImpExpValuesRead(static_cast<qint16>(device.ItemData(chosen)));
    if (!self) return;
    --valuesReads_;
    if (valuesReads_ > 0) valuesReads_ = 1;
  }
  waitPointers(false);
}
