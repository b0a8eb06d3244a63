// The device-file windows' entries in the program's window registry.
#include "devfiles/devfiles_windows.h"

#include "devfiles/frm_collect_lattor_data.h"
#include "shell/registry.h"
#include "shell/window_ids.h"
#include "views/views.h"

void registerDevfilesWindows(WindowRegistry& registry) {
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
