// The screen slots of the device files' and applications' windows: the
// dialogs the dispatcher opens with the view and the read-only flag.
#include "devfiles/screen_slots.h"

#include "devfiles/window_ids.h"
#include "devfiles/shared_windows.h"

#include <QString>

void registerDevfilesScreenSlots(WindowRegistry& registry) {
  const ScreenSlot declared[] = {
      {66, win::frmZefra, false, kSlotViewMembers},
      {110, win::frmReadDeviceFile, false, kSlotViewMembers},
      {111, win::frmZefra_230, false, kSlotViewMembers},
      {115, devfileswin::frmWiHart(), false, kSlotViewMembers},
  };
  for (const ScreenSlot& s : declared) registry.addScreenSlot(s);
  // The WirelessHART form, modal, with the tree's WirelessHART branch
  // refreshed after it, on every device type.
  // The data logger window's slot (114) is the shell's: its View > History
  // menu hands the window a data file by identity. Its form is filled by
  // registerDataLoggerWindows.
  registry.addScreenRoute({77, 0, devfileswin::frmWiHart(), 1, false, true, devfileswin::frmConfigTree(), QStringLiteral("UpdateWiHartTree")});
}
