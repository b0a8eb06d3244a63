// The editor's Monitor command: the read-back of the FST and the opening of
// the monitor window.
#include "fst/fst_monitor_open.h"

#include "device/kiv_fst_support.h"
#include "fst/frm_fst_editor.h"
#include "fst/frm_fst_monitor.h"
#include "shell/registry.h"
#include "ui/interaction.h"
#include "ui/window_ids.h"
#include "views/views.h"

namespace fst {

bool readFstBackForMonitor(frmFstEditor& editor, int fstNumber) {
  const std::shared_ptr<clsView> view = editor.mParentView;
  if (!view || !view->Config()) return false;
  if (editor.SelectedFst() != fstNumber) editor.SSTab_Click(fstNumber - 1);
  if (editor.SelectedFst() != fstNumber) return false;
  ui::FormRef<frmFstEditor> self(&editor);
  auto failed = [fstNumber] {
    ui::msgBox(QStringLiteral("Read FST%1 FAILED.").arg(fstNumber), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  };
  try {
    qint32 size = 0;
    if (KivFstSupport::ReadFstCodeSize(*view, static_cast<qint16>(fstNumber), size) != 0) return self && failed();
    if (!self) return false;
    QString version, description;
    if (KivFstSupport::ReadFstVersionInfo(*view, static_cast<qint16>(fstNumber), version, description) != 0)
      return self && failed();
    if (!self) return false;
    QByteArray code(std::max<qint32>(size, 0), '\0');
    if (size > 0 && KivFstSupport::ReadFstCode(*view, static_cast<qint16>(fstNumber), size, code) != 0)
      return self && failed();
    if (!self) return false;
    FstEditorModel& model = editor.model();
    const int page = fstNumber - 1;
    model.erase(page, true);
    model.page(page).version = version;
    model.page(page).description = description;
    return editor.DisplayFst(static_cast<qint16>(fstNumber), code, static_cast<qint16>(size));
  } catch (const rt::Error& e) {
    if (self) ui::reportError(editor.Name() + QStringLiteral(":Monitor Error "), e, ui::Icon::None);
    return false;
  }
}

void monitorFst(frmFstEditor& editor, int fstNumber) {
  if (frmFstMonitor* open = frmFstMonitor::loaded()) {
    open->bringToFront();
    return;
  }
  ui::FormRef<frmFstEditor> self(&editor);
  if (!readFstBackForMonitor(editor, fstNumber) || !self) return;
  WindowOpenRequest request;
  request.view = editor.mParentView;
  request.readOnly = editor.mReadOnly;
  request.pointNumber = static_cast<qint16>(fstNumber);
  request.args = {editor.model().FstTag(fstNumber)};
  programRegistry().openWindow(win::frmFstMonitor, request);
}

}  // namespace fst
