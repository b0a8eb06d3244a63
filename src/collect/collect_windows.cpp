// Data collection's entries in the program's window registry.
#include "collect/collect_windows.h"

#include <memory>

#include "collect/frm_collect_kiv_data.h"

namespace {

// Device > Collect Data opens the screen of this slot for the active view.
constexpr int kSlotCollectKivData = 69;

}  // namespace

void registerCollectWindows(WindowRegistry& registry) {
  registry.setForm(kSlotCollectKivData, std::make_shared<CollectKivDataScreen>());
  registry.addWindow({win::frmCollectKivData, WindowKind::ScreenForm, kOpensForView | kOpensReadOnly,
                      kSlotCollectKivData});
}
