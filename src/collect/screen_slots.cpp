// The screen slots of the data collection's windows: the dialogs the dispatcher opens
// on a point with the view and the read-only flag.
#include "collect/screen_slots.h"

#include "collect/window_ids.h"

namespace {

constexpr ScreenSlot kSlots[] = {
    {69, win::frmCollectKivData, false, kSlotViewMembers},
};

}  // namespace

void registerCollectScreenSlots(WindowRegistry& registry) {
  for (const ScreenSlot& s : kSlots) registry.addScreenSlot(s);
}
