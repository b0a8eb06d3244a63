// The settings forms' registry entries and their registration.
#include "forms/settings/settings_forms.h"

#include "dictionary/device_families.h"
#include "forms/settings/frm_comm_port.h"
#include "forms/settings/frm_comm_port_960.h"
#include "forms/settings/frm_io_monitor.h"
#include "forms/settings/frm_io_monitor_select.h"
#include "forms/settings/frm_kiv_clock.h"
#include "forms/settings/frm_kiv_information_960.h"
#include "ui/window_ids.h"

namespace {

template <class F>
PointFormEntry entryOf(int slot, ui::WindowId name, std::vector<qint16> kivTypes) {
  return {slot, name.toString(), [] { return new F(); }, std::move(kivTypes), name};
}

}  // namespace

const std::vector<PointFormEntry>& settingsFormEntries() {
  static const std::vector<PointFormEntry> entries{
      entryOf<frmKIVInformation_960>(kSlotKivInformation960, win::frmKIVInformation_960, devfamily::kFlagshipTypes),
      // The comm ports of the older device types; the Marlix 237's on its slot modules.
      entryOf<frmCommPort>(kSlotCommPort, win::frmCommPort, {2, 3, 4, 8, 10}),
      entryOf<frmCommPort_960>(kSlotCommPort960, win::frmCommPort_960, devfamily::kFlagshipTypes),
      // The device clock of every device type.
      entryOf<frmKIVClock>(kSlotKivClock, win::frmKIVClock, {1, 2, 3, 4, 5, 6, 8, 10, 11, 12, 13, 15, 16, 18}),
  };
  return entries;
}

void registerSettingsForms(WindowRegistry& registry) {
  for (const PointFormEntry& e : settingsFormEntries()) {
    registry.setForm(e.slot, std::make_shared<PointScreen>(e.name, e.make));
    registry.addWindow({e.id, WindowKind::ScreenForm, kOpensForView | kOpensReadOnly | kOpensPointNumber, e.slot});
  }
  // The I/O monitor: its point selection for the view, and the monitor of its
  // screen slot, which brings an open monitor to the front as View > I/O Monitor does.
  registry.addWindow({win::frmIoMonitorSelect, WindowKind::Modal, kOpensForView, -1, [](const WindowOpenRequest& r) {
                        if (!r.view) return false;
                        frmIoMonitorSelect::ShowTheForm(r.view);
                        return true;
                      }});
  registry.addWindow({win::frmIoMonitor, WindowKind::MdiChild, kOpensFromSlot | kOpensForView | kOpensReadOnly,
                      kSlotIoMonitor, [&registry](const WindowOpenRequest& r) {
                        if (frmIoMonitor* open = frmIoMonitor::loaded()) {
                          open->bringToFront();
                          return true;
                        }
                        return registry.openWindow(win::frmIoMonitorSelect, r);
                      }});
}
