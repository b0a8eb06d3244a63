// The screen slots of the displays' windows: the dialogs the dispatcher opens
// on a point with the view and the read-only flag.
#include "displays/screen_slots.h"

#include "displays/window_ids.h"

namespace {

constexpr ScreenSlot kSlots[] = {
    {92, win::frmDisplayAdministrator, false, kSlotViewMembers},
    {96, win::frmLcdDisplayConfiguration, false, kSlotViewMembers},
};

}  // namespace

void registerDisplaysScreenSlots(WindowRegistry& registry) {
  for (const ScreenSlot& s : kSlots) registry.addScreenSlot(s);
}
