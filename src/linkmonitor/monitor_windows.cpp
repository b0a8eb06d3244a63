// Registers the communications monitor: one for the program, a child window
// of the main window's area.
#include "linkmonitor/monitor_windows.h"

#include "link/window_ids.h"
#include "linkmonitor/frm_diagnostics.h"
#include "ui/main_area.h"

namespace {
// The monitor's screen slot, the shell's (its Utilities menu opens it).
constexpr int kSlotCommunicationsMonitor = 6;
}  // namespace

void registerMonitorWindows(WindowRegistry& registry) {
  registry.addWindow({win::frmDiagnostics, WindowKind::MdiChild, kOpensFromSlot, kSlotCommunicationsMonitor, [](const WindowOpenRequest& request) {
                        // A click of the pop-up menu acts on the monitor loaded, and opens none.
                        if (request.member == QLatin1String("mnuDebugComm_Click")) {
                          mnuDebugComm_Click(request.args.value(0).toInt());
                          return true;
                        }
                        openCommunicationsMonitor(ui::mainArea());
                        return true;
                      }});
}
