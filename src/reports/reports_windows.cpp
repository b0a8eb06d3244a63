// The reports' entries in the program's window registry.
#include "reports/reports_windows.h"

#include "reports/frm_calibration_report_960.h"
#include "reports/frm_efm_report_960.h"
#include "shell/window_ids.h"

void registerReportsWindows(WindowRegistry& registry) {
  // One dialog at a time: the View menu brings an open one to the front itself.
  registry.addWindow({win::frmEfmReport_960, WindowKind::Modal, 0, -1, [](const WindowOpenRequest& r) {
                        const QString file = r.args.isEmpty() ? r.file : r.args.value(0).toString();
                        if (file.isEmpty()) return false;
                        ui::FormRef<frmEfmReport_960> dialog(new frmEfmReport_960());
                        dialog->ShowTheForm(file);
                        return dialog && dialog->isLoaded();
                      }});
  // Modal: it returns once the dialog has closed, after its preview or Cancel.
  registry.addWindow({win::frmCalibrationReport_960, WindowKind::Modal, 0, -1, [](const WindowOpenRequest& r) {
                        const QString file = r.args.isEmpty() ? r.file : r.args.value(0).toString();
                        if (file.isEmpty()) return false;
                        ui::FormRef<frmCalibrationReport_960> dialog(new frmCalibrationReport_960());
                        dialog->ShowTheForm(file);
                        return true;
                      }});
}
