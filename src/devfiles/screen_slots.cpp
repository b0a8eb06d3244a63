// The screen slots of the device files' and applications' windows: the
// dialogs the dispatcher opens with the view and the read-only flag.
#include "devfiles/screen_slots.h"

#include "devfiles/window_ids.h"

namespace {

constexpr ScreenSlot kSlots[] = {
    {66, win::frmZefra, false, kSlotViewMembers},
    {110, win::frmReadDeviceFile, false, kSlotViewMembers},
};

}  // namespace

void registerDevfilesScreenSlots(WindowRegistry& registry) {
  for (const ScreenSlot& s : kSlots) registry.addScreenSlot(s);
}
