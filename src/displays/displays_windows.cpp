#include "displays/displays_windows.h"

#include "displays/keypad_editor_windows.h"
#include "displays/user_display_viewer.h"
#include "views/views.h"
#include "shell/window_ids.h"
#include "ui/interaction.h"

void registerDisplaysWindows(WindowRegistry& registry) {
  // A display file opens as its canvas; the display window's other members
  // (the device's displays, the editor) are not built yet.
  WindowEntry entry{win::frmDisplay960, WindowKind::MdiChild, kOpensForView | kOpensPointNumber, 83, {}, {}};
  if (const WindowEntry* known = registry.window(win::frmDisplay960)) entry = *known;
  entry.open = [](const WindowOpenRequest& r) {
    if (r.member == QLatin1String("OpenUserDisplayFile")) return openUserDisplayViewer(r.view.get(), r.file);
    ui::msgBox(windowNotBuiltText(QStringLiteral("frmDisplay960")), ui::Buttons::OK, ui::Icon::Information);
    return false;
  };
  registry.addWindow(entry);
  registerKeypadEditorWindows(registry);
}
