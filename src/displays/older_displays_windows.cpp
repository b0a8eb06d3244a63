// The older series' display windows in the program's window registry.
#include "displays/older_displays_windows.h"

#include <memory>

#include "displays/frm_lcd_display_configuration.h"
#include "forms/points/point_forms.h"
#include "shell/registry.h"
#include "shell/window_ids.h"

namespace {

// Screen function 64 opens the form of this slot on device types 3 and 18.
constexpr int kSlotLcdDisplayConfiguration = 96;

}  // namespace

void registerOlderDisplaysWindows(WindowRegistry& registry) {
  registry.setForm(kSlotLcdDisplayConfiguration,
                   std::make_shared<PointScreen>(win::frmLcdDisplayConfiguration.toString(),
                                                 [] { return new frmLcdDisplayConfiguration(); }));
  registry.addWindow({win::frmLcdDisplayConfiguration, WindowKind::ScreenForm,
                      kOpensForView | kOpensReadOnly | kOpensPointNumber, kSlotLcdDisplayConfiguration});
}
