// The FST editor's entries in the program's window registry.
#include "fst/fst_windows.h"
#include "fst/fst_left_halted.h"

#include "fst/fst_dialogs.h"
#include "fst/frm_fst_editor.h"
#include "fst/frm_fst_monitor.h"
#include "views/views.h"
#include "shell/registry.h"
#include "shell/connect_checks.h"
#include "fst/window_ids.h"
#include "shell/window_ids.h"
#include "fst/shared_windows.h"

#include <memory>

namespace {

// Utilities > FST Editor and the toolbar's FST button open the screen of this slot.
constexpr int kSlotFstEditor = 57;

// The one shared editor: the dispatcher gives it the view and the read-only
// flag and calls Setup, which shows it among the main window's children.
class FstEditorScreen : public ScreenForm {
 public:
  QString formName() const override { return win::frmFstEditor.toString(); }
  bool isMdiChild() const override { return true; }
  void Setup() override {
    frmFstEditor* editor = frmFstEditor::shared();
    editor->mParentView = mParentView;
    editor->mReadOnly = mReadOnly;
    editor->Setup(true);
  }
};

}  // namespace

void registerFstWindows(WindowRegistry& registry) {
  registry.setForm(kSlotFstEditor, std::make_shared<FstEditorScreen>());
  // An FST a monitor left halted is said again at each connect to its device.
  addConnectCheck(registry, [](const std::shared_ptr<clsView>& view) { fst::CheckLeftHaltedFsts(view); });
  registry.addWindow({win::frmFstCommands, WindowKind::Modal, kOpensForView, -1, [](const WindowOpenRequest& r) {
                        frmFstCommands picker(fsteditor::commandTable());
                        picker.SelectFstCommand(r.view.get(), r.member);
                        return true;
                      }});
  registry.addWindow({win::frmFstDetails, WindowKind::Modal, 0, -1, [](const WindowOpenRequest& r) {
                        QString version = r.args.value(0).toString();
                        QString description = r.args.value(1).toString();
                        return frmFstDetails::ShowTheForm(version, description) == 1;
                      }});
  registry.addWindow({win::frmSaveFst, WindowKind::Modal, 0, -1, [](const WindowOpenRequest& r) {
                        return frmSaveFst::ShowTheForm(r.args.value(0).toInt(), false) != 99;
                      }});
  // The monitor watches the FST of the editor's page that its Monitor command read back.
  registry.addWindow({win::frmFstMonitor, WindowKind::MdiChild, kOpensForView | kOpensPointNumber, -1,
                      [](const WindowOpenRequest& r) {
                        frmFstEditor* editor = frmFstEditor::loaded();
                        const int n = r.pointNumber;
                        if (!editor || n < 1 || n > fst::kFstPageCount) return false;
                        openFstMonitor(r.view, r.readOnly, r.pointNumber, r.args.value(0).toString(),
                                       fstmonitor::stepsOfPage(editor->model(), n - 1), editor);
                        return frmFstMonitor::loaded() != nullptr;
                      }});
}

// The shell's identities of this folder's windows, for the folder's other files.
ui::WindowId fstwin::frmFstEditor() { return win::frmFstEditor; }
ui::WindowId fstwin::frmFstMonitor() { return win::frmFstMonitor; }
