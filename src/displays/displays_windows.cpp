#include "displays/displays_windows.h"

#include "displays/frm_display_960.h"
#include "displays/frm_display_administrator.h"
#include "displays/keypad_editor_windows.h"
#include "displays/older_displays_windows.h"
#include "views/views.h"
#include "ui/interaction.h"

void registerDisplaysWindows(WindowRegistry& registry) {
  // The display window: new displays and reports, display files and the device's displays.
  registerDisplayWindow(registry);
  registerDisplayAdministrator(registry);
  registerKeypadEditorWindows(registry);
  registerOlderDisplaysWindows(registry);
}
