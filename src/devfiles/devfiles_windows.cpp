// The device file system's entries in the program's window registry.
#include "devfiles/devfiles_windows.h"

#include <memory>

#include "devfiles/frm_read_device_file.h"
#include "devfiles/window_ids.h"

namespace {

// Utilities > Read File From Device opens the browser of this slot.
constexpr int kSlotReadDeviceFile = 110;

}  // namespace

void registerDevfilesWindows(WindowRegistry& registry) {
  registry.setForm(kSlotReadDeviceFile, std::make_shared<ReadDeviceFileScreen>());
  registry.addWindow({win::frmReadDeviceFile, WindowKind::ScreenForm, kOpensForView | kOpensReadOnly,
                      kSlotReadDeviceFile});
}
