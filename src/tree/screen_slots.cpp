// The screen slot and route of the tree's WirelessHART form, and the
// flagship's device picture window.
#include "tree/screen_slots.h"

#include <QString>

#include "shell/window_ids.h"
#include "tree/window_ids.h"

namespace {

constexpr ScreenSlot kSlots[] = {
    {115, win::frmWiHart, false, kSlotViewMembers},
};

}  // namespace

void registerTreeScreenSlots(WindowRegistry& registry) {
  for (const ScreenSlot& s : kSlots) registry.addScreenSlot(s);
  // The WirelessHART form, modal, with the tree's WirelessHART branch
  // refreshed after it, on every device type.
  registry.addScreenRoute({77, 0, win::frmWiHart, 1, false, true, win::frmConfigTree, QStringLiteral("UpdateWiHartTree")});
  // The flagship's device picture window, a child window of the main window on a view.
  if (!registry.window(win::frmMain_971)) registry.addWindow({win::frmMain_971, WindowKind::MdiChild, kOpensForView});
}
