// The screen slots of the device file system's windows: the dialogs the
// dispatcher opens with the view and the read-only flag.
#include "devfiles/screen_slots.h"

#include "devfiles/window_ids.h"

namespace {

constexpr ScreenSlot kSlots[] = {
    {110, win::frmReadDeviceFile, false, kSlotViewMembers},
};

}  // namespace

void registerDevfilesScreenSlots(WindowRegistry& registry) {
  for (const ScreenSlot& s : kSlots) registry.addScreenSlot(s);
}
