// The keypad display editor's entries in the program's window registry.
#include "displays/keypad_editor_windows.h"

#include <memory>

#include "displays/keypad_editor.h"
#include "shell/registry.h"
#include "shell/window_ids.h"
#include "displays/shared_windows.h"

namespace {

// Screen function 64 opens the form of this slot on the flagship family.
constexpr int kSlotKeypadDisplayEditor = 95;

// The one editor: the dispatcher gives it the view and the read-only flag
// and calls Setup, which shows it among the main window's children.
class KeypadEditorScreen : public ScreenForm {
 public:
  QString formName() const override { return win::frmKeypadDisplayEditor.toString(); }
  bool isMdiChild() const override { return true; }
  void Setup() override {
    frmKeypadDisplayEditor* editor = frmKeypadDisplayEditor::shared();
    editor->mParentView = mParentView;
    editor->mReadOnly = mReadOnly;
    editor->Setup();
  }
};

}  // namespace

void registerKeypadEditorWindows(WindowRegistry& registry) {
  registry.setForm(kSlotKeypadDisplayEditor, std::make_shared<KeypadEditorScreen>());
  // The main window's keypad pop-up forwards each click to the open editor.
  registry.addWindow({win::frmKeypadDisplayEditor, WindowKind::MdiChild, kOpensForView | kOpensReadOnly,
                      kSlotKeypadDisplayEditor, [](const WindowOpenRequest& r) {
                        frmKeypadDisplayEditor* editor = frmKeypadDisplayEditor::loaded();
                        if (!editor) return false;
                        const int index = r.args.value(0).toInt();
                        if (r.member == QLatin1String("mnuKeypadDisplay")) editor->mnuKeypadDisplay(index);
                        else if (r.member == QLatin1String("mnuKeypadDisplayPopupAddScreen_Click"))
                          editor->mnuKeypadDisplayPopupAddScreen_Click(index);
                        else return false;
                        return true;
                      }});
}

// The shell's identities of this folder's windows, for the folder's other files.
ui::WindowId displayswin::frmDisplay960() { return win::frmDisplay960; }
ui::WindowId displayswin::frmKeypadDisplayEditor() { return win::frmKeypadDisplayEditor; }
ui::WindowId displayswin::frmOldStyleDisplay() { return win::frmOldStyleDisplay; }
