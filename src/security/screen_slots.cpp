// The screen slots of the device security screens: the dialogs the dispatcher opens
// on a point with the view and the read-only flag.
#include "security/screen_slots.h"

#include "security/window_ids.h"

namespace {

constexpr ScreenSlot kSlots[] = {
    {47, win::frmKivSecurity, false, kSlotViewMembers},
    {52, win::frmKivSecurity_960, false, kSlotViewMembers},
    {90, win::frmKivSecurity_452, false, kSlotViewMembers},
    {108, win::frmKivSecurity_230, false, kSlotViewMembers},
};

}  // namespace

void registerSecurityScreenSlots(WindowRegistry& registry) {
  for (const ScreenSlot& s : kSlots) registry.addScreenSlot(s);
}
