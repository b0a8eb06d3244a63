// The settings forms' registry entries and their registration.
#include "forms/settings/settings_forms.h"

#include "dictionary/device_families.h"
#include "forms/settings/frm_comm_port.h"
#include "forms/settings/frm_comm_port_960.h"
#include "forms/settings/frm_io_setup.h"
#include "forms/settings/frm_kiv_flags_520.h"
#include "forms/settings/frm_kiv_flags_960.h"
#include "forms/settings/frm_kiv_information.h"
#include "forms/settings/frm_io_monitor.h"
#include "forms/settings/frm_io_monitor_select.h"
#include "forms/settings/frm_kiv_clock.h"
#include "forms/settings/frm_kiv_information_960.h"
#include "forms/settings/frm_kiv_memory.h"
#include "forms/settings/frm_opcode_table_settings_960.h"
#include "forms/settings/frm_radio_power_control.h"
#include "forms/settings/frm_radio_power_control_960.h"
#include "forms/settings/frm_user_list_230.h"
#include "forms/settings/frm_user_list_520.h"
#include "forms/settings/frm_user_list_chart_230.h"
#include "forms/settings/frm_utility_960l.h"
#include "shell/window_ids.h"
#include "forms/shared_windows.h"
#include "forms/window_ids.h"

const std::vector<PointFormEntry>& settingsFormEntries() {
  static const std::vector<PointFormEntry> entries{
      entryOf<frmKIVInformation_960>(kSlotKivInformation960, win::frmKIVInformation_960, devfamily::kFlagshipTypes),
      // The comm ports of the older device types; the Marlix 237's on its slot modules.
      entryOf<frmCommPort>(kSlotCommPort, win::frmCommPort, devfamily::kOlderSeriesTypes),
      entryOf<frmCommPort_960>(kSlotCommPort960, win::frmCommPort_960, devfamily::kFlagshipTypes),
      entryOf<frmRadioPowerControl_960>(kSlotRadioPowerControl960, win::frmRadioPowerControl_960,
                                        devfamily::kFlagshipTypes),
      entryOf<frmRadioPowerControl>(kSlotRadioPowerControl, win::frmRadioPowerControl, devfamily::kOlderSeriesTypes),
      entryOf<frmKivFlags_960>(kSlotKivFlags960, win::frmKivFlags_960, devfamily::kFlagshipTypes),
      // The flags of every other family, and the I/O setup of the 233's
      // termination board and of the 237's six-point modules.
      entryOf<frmKivFlags_520>(kSlotKivFlags520, win::frmKivFlags_520, devfamily::kEveryOlderType),
      entryOf<frmIoSetup_233>(kSlotIoSetup233, win::frmIoSetup_233, {8}),
      entryOf<frmIoSetup_230>(kSlotIoSetup230, win::frmIoSetup_230, {10}),
      // The device information of the older device types.
      entryOf<frmKIVInformation>(kSlotKivInformation, win::frmKIVInformation, devfamily::kEveryOlderType),
      // The device clock of every device type.
      entryOf<frmKIVClock>(kSlotKivClock, win::frmKIVClock, devfamily::kEveryDeviceType),
      // The weights-and-measures lock of the Kiv960L.
      entryOf<frmUtility960L>(kSlotUtility960L, win::frmUtility960L, {15}),
  };
  return entries;
}

const std::vector<PointFormEntry>& settingsListEntries() {
  static const std::vector<PointFormEntry> entries{
      // Every device type: the flagship series' tables are point type 99, the others' 0.
      entryOf<frmOpcodeTableSettings_960>(kSlotOpcodeTable960, win::frmOpcodeTableSettings_960,
                                          devfamily::kOlderSeriesAndFlagshipTypes),
      entryOf<frmUserList_520>(kSlotUserList520, win::frmUserList_520, devfamily::kOlderSeriesBut237Types),
      // The Marlix 237's standard, BLM and chart lists.
      entryOf<frmUserList_230>(kSlotUserList230, win::frmUserList_230, {devfamily::kMarlix237}),
      entryOf<frmUserListBLM_230>(kSlotUserListBLM230, win::frmUserListBLM_230, {devfamily::kMarlix237}),
      entryOf<frmUserListChart_230>(kSlotUserListChart230, win::frmUserListChart_230, {devfamily::kMarlix237}),
  };
  return entries;
}

void registerSettingsForms(WindowRegistry& registry) {
  for (const auto* list : {&settingsFormEntries(), &settingsListEntries()}) {
    for (const PointFormEntry& e : *list) {
      registry.setForm(e.slot, std::make_shared<PointScreen>(e.name, e.make));
      registry.addWindow({e.id, WindowKind::ScreenForm, kOpensForView | kOpensReadOnly | kOpensPointNumber, e.slot});
    }
  }
  registry.setForm(kSlotKivMemory, std::make_shared<KivMemoryScreen>());
  registry.addWindow({win::frmKivMemory, WindowKind::ScreenForm, kOpensForView | kOpensReadOnly | kOpensPointNumber,
                      kSlotKivMemory});
  // The I/O monitor: its point selection for the view, and the monitor of its
  // screen slot, which brings an open monitor to the front as View > I/O Monitor does.
  registry.addWindow({win::frmIoMonitorSelect, WindowKind::Modal, kOpensForView, -1, [](const WindowOpenRequest& r) {
                        if (!r.view) return false;
                        frmIoMonitorSelect::ShowTheForm(r.view, openIoMonitor);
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

// The shell's identities of this folder's windows, for the folder's other files.
ui::WindowId formswin::frmInformationBox() { return win::frmInformationBox; }
ui::WindowId formswin::frmIoMonitor() { return win::frmIoMonitor; }
ui::WindowId formswin::frmIoMonitorSelect() { return win::frmIoMonitorSelect; }
ui::WindowId formswin::frmNewModule() { return win::frmNewModule; }
