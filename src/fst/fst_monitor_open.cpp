// The editor's Monitor command: the read-back of the FST into its page and
// the opening of the monitor window.
#include "fst/fst_monitor_open.h"

#include "fst/frm_fst_monitor.h"
#include "ui/mouse_pointer.h"
#include "fst/shared_windows.h"
#include "views/views.h"

namespace fst {

void monitorFst(const MonitorHandover& editor) {
  if (frmFstMonitor* open = frmFstMonitor::loaded()) {
    open->bringToFront();
    return;
  }
  ui::setScreenMousePointer(ui::MousePointer::Hourglass);
  struct RestorePointer {
    ~RestorePointer() { ui::setScreenMousePointer(ui::MousePointer::Default); }
  } restore;
  if (!editor.readBack()) return;
  programRegistry().openWindow(fstwin::frmFstMonitor(), editor.request());
}

}  // namespace fst
