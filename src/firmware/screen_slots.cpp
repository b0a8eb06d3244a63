// The screen slots of the firmware windows' windows: the dialogs the dispatcher opens
// on a point with the view and the read-only flag.
#include "firmware/screen_slots.h"

#include "firmware/window_ids.h"

namespace {

constexpr ScreenSlot kSlots[] = {
    {42, win::frmUpdateFirmware_960, false, kSlotViewMembers},
    {79, win::frmUpdateFirmware_233, false, kSlotViewMembers},
    {80, win::frmUserPrograms_233, false, kSlotViewMembers},
    {82, win::frmUserPrograms_960, false, kSlotViewMembers},
    {86, win::frmUpdateFirmware_452, false, kSlotViewMembers},
    {89, win::frmUserPrograms_452, false, kSlotViewMembers},
};

}  // namespace

void registerFirmwareScreenSlots(WindowRegistry& registry) {
  for (const ScreenSlot& s : kSlots) registry.addScreenSlot(s);
}
