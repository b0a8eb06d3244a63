// The settings forms' registry entries and their registration.
#include "forms/settings/settings_forms.h"

#include "dictionary/device_families.h"
#include "forms/settings/frm_comm_port.h"
#include "forms/settings/frm_comm_port_960.h"
#include "forms/settings/frm_kiv_flags_960.h"
#include "forms/settings/frm_kiv_information.h"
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
      entryOf<frmKivFlags_960>(kSlotKivFlags960, win::frmKivFlags_960, devfamily::kFlagshipTypes),
      // The device information of the older device types.
      entryOf<frmKIVInformation>(kSlotKivInformation, win::frmKIVInformation, {2, 3, 4, 5, 8, 10, 12, 13, 16, 18}),
  };
  return entries;
}

void registerSettingsForms(WindowRegistry& registry) {
  for (const PointFormEntry& e : settingsFormEntries()) {
    registry.setForm(e.slot, std::make_shared<PointScreen>(e.name, e.make));
    registry.addWindow({e.id, WindowKind::ScreenForm, kOpensForView | kOpensReadOnly | kOpensPointNumber, e.slot});
  }
}
