// The device files' and applications' entries in the program's window registry.
#include "devfiles/devfiles_windows.h"

#include <memory>

#include "devfiles/frm_collect_lattor_data.h"
#include "devfiles/frm_read_device_file.h"
#include "devfiles/window_ids.h"
#include "shell/window_ids.h"
#include "views/views.h"

namespace {

// Utilities > Read File From Device opens the browser of this slot.
constexpr int kSlotReadDeviceFile = 110;

}  // namespace

void registerDevfilesWindows(WindowRegistry& registry) {
  registry.setForm(kSlotReadDeviceFile, std::make_shared<ReadDeviceFileScreen>());
  registry.addWindow({win::frmReadDeviceFile, WindowKind::ScreenForm, kOpensForView | kOpensReadOnly,
                      kSlotReadDeviceFile});
  registry.addWindow({win::frmCollectLattorData, WindowKind::Modal, kOpensForView | kOpensPointNumber, -1,
                      [](const WindowOpenRequest& r) {
                        if (!r.view) return false;
                        auto* form = new frmCollectLattorData();
                        form->mParentView = r.view;
                        const qint16 point = r.args.size() > 0 ? static_cast<qint16>(r.args[0].toInt()) : 0;
                        const qint16 mode = r.args.size() > 1 ? static_cast<qint16>(r.args[1].toInt()) : 1;
                        form->ShowTheForm(point, mode);
                        return true;
                      }});
}
