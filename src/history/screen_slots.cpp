// The screen slots of the archive setup's windows: the dialogs the dispatcher opens
// on a point with the view and the read-only flag.
#include "history/screen_slots.h"

#include "history/window_ids.h"

namespace {

constexpr ScreenSlot kSlots[] = {
    {10, win::frmHistorySetup_452, false, kSlotViewMembers},
    {11, win::frmHistorySetup_520, false, kSlotViewMembers},
    {45, win::frmHistorySegment, false, kSlotViewMembers},
    {46, win::frmHistorySegmentPoint, false, kSlotViewMembers},
    {84, win::frmHistorySetupMeter_452, false, kSlotViewMembers},
    {87, win::frmHistorySetup_233, false, kSlotViewMembers},
    {117, win::frmTransHistoryConfig, false, kSlotViewMembers},
    {118, win::frmTransPtConfig, false, kSlotViewMembers},
    {119, win::frmHistoryWizard, false, kSlotViewMembers},
};

}  // namespace

void registerHistoryScreenSlots(WindowRegistry& registry) {
  for (const ScreenSlot& s : kSlots) registry.addScreenSlot(s);
}
