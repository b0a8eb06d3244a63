// The screen slots of the device files' and applications' windows: the
// dialogs the dispatcher opens with the view and the read-only flag.
#include "devfiles/screen_slots.h"

#include "devfiles/window_ids.h"
#include "shell/window_ids.h"

#include <QString>

namespace {

constexpr ScreenSlot kSlots[] = {
    {66, win::frmZefra, false, kSlotViewMembers},
    {110, win::frmReadDeviceFile, false, kSlotViewMembers},
    {111, win::frmZefra_230, false, kSlotViewMembers},
    {115, win::frmWiHart, false, kSlotViewMembers},
};

}  // namespace

void registerDevfilesScreenSlots(WindowRegistry& registry) {
  for (const ScreenSlot& s : kSlots) registry.addScreenSlot(s);
  // The WirelessHART form, modal, with the tree's WirelessHART branch
  // refreshed after it, on every device type.
  // The data logger window's slot (114) is the shell's: its View > History
  // menu hands the window a data file by identity. Its form is filled by
  // registerDataLoggerWindows.
  registry.addScreenRoute({77, 0, win::frmWiHart, 1, false, true, win::frmConfigTree, QStringLiteral("UpdateWiHartTree")});
}
