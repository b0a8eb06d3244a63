// The older series' display windows in the program's window registry.
#include "displays/older_displays_windows.h"

#include <memory>

#include "displays/frm_lcd_display_configuration.h"
#include "displays/frm_old_style_display.h"
#include "forms/points/point_forms.h"
#include "shell/registry.h"
#include "shell/screen_access.h"
#include "displays/shared_windows.h"
#include "displays/window_ids.h"
#include "views/views.h"

namespace {

// Screen function 64 opens the form of this slot on device types 3 and 18.
constexpr int kSlotLcdDisplayConfiguration = 96;
// The user displays' screen function, whose write access the old-style displays need.
constexpr qint16 kScreenUserDisplays = 56;

}  // namespace

void registerOlderDisplaysWindows(WindowRegistry& registry) {
  registry.setForm(kSlotLcdDisplayConfiguration,
                   std::make_shared<PointScreen>(win::frmLcdDisplayConfiguration.toString(),
                                                 [] { return new frmLcdDisplayConfiguration(); }));
  registry.addWindow({win::frmLcdDisplayConfiguration, WindowKind::ScreenForm,
                      kOpensForView | kOpensReadOnly | kOpensPointNumber, kSlotLcdDisplayConfiguration});
  // View > Display1 and Display2 (and their toolbar buttons) ask for a
  // device's display 0 or 1; File > Open of a display file of 1711 bytes for the file.
  registry.addWindow({displayswin::frmOldStyleDisplay(), WindowKind::Modal, kOpensForView | kOpensReadOnly, -1,
                      [](const WindowOpenRequest& r) {
                        if (!r.view) return false;
                        auto* form = new frmOldStyleDisplay;
                        form->mParentView = r.view;
                        // The menu and the toolbar pass no read-only flag: the
                        // write access to the user displays counts on every path.
                        form->mReadOnly = r.readOnly || !FormFuncs::HasWriteAccess(kScreenUserDisplays);
                        if (r.member == QLatin1String("ViewDisplayFromFile")) form->ViewDisplayFromFile(r.file, r.mode);
                        else form->ViewDisplayFromKiv(static_cast<qint16>(r.args.value(0).toInt()), r.mode);
                        return true;
                      }});
}
