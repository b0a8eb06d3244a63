// The screen slot of the programming-suite resource status: a dialog the
// dispatcher opens on a point with the view and the read-only flag.
#include "devfiles/screen_slots.h"

#include "devfiles/window_ids.h"

void registerDevFilesScreenSlots(WindowRegistry& registry) {
  registry.addScreenSlot({66, win::frmZefra, false, kSlotViewMembers});
}
