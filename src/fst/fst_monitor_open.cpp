// The editor's Monitor command: the read-back of the FST into its page and
// the opening of the monitor window.
#include "fst/fst_monitor_open.h"

#include "fst/frm_fst_editor.h"
#include "fst/frm_fst_monitor.h"
#include "shell/registry.h"
#include "ui/mouse_pointer.h"
#include "shell/window_ids.h"
#include "views/views.h"

namespace fst {

void monitorFst(frmFstEditor& editor, int fstNumber) {
  if (frmFstMonitor* open = frmFstMonitor::loaded()) {
    open->bringToFront();
    return;
  }
  ui::FormRef<frmFstEditor> self(&editor);
  ui::setScreenMousePointer(ui::MousePointer::Hourglass);
  struct RestorePointer {
    ~RestorePointer() { ui::setScreenMousePointer(ui::MousePointer::Default); }
  } restore;
  // The device keeps no comments: they stay on the page.
  if (!editor.EraseFst(false) || !self) return;
  if (!editor.ReadFstFromKiv(static_cast<qint16>(fstNumber)) || !self) return;
  WindowOpenRequest request;
  request.view = editor.mParentView;
  request.readOnly = editor.mReadOnly;
  request.pointNumber = static_cast<qint16>(fstNumber);
  request.args = {editor.model().FstTag(fstNumber)};
  programRegistry().openWindow(win::frmFstMonitor, request);
}

}  // namespace fst
