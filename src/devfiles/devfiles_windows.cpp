// The screen slot, route and opener of the WirelessHART form.
#include "devfiles/devfiles_windows.h"

#include "devfiles/frm_wihart.h"

#include "shell/registry.h"
#include "shell/window_ids.h"
#include "views/views.h"

#include <QString>

namespace {

constexpr int kWiHartSlot = 115;

constexpr ScreenSlot kSlots[] = {
    {kWiHartSlot, win::frmWiHart, false, kSlotViewMembers},
};

}  // namespace

void registerDevfilesScreenSlots(WindowRegistry& registry) {
  for (const ScreenSlot& s : kSlots) registry.addScreenSlot(s);
  // The WirelessHART form, modal, with the tree's WirelessHART branch
  // refreshed after it, on every device type.
  registry.addScreenRoute({77, 0, win::frmWiHart, 1, false, true, win::frmConfigTree, QStringLiteral("UpdateWiHartTree")});
}

void registerDevfilesWindows(WindowRegistry& registry) {
  registry.addWindow({win::frmWiHart, WindowKind::Modal, kOpensForView | kOpensReadOnly | kOpensPointNumber,
                      kWiHartSlot, [](const WindowOpenRequest& request) {
                        if (!request.view) return false;
                        auto* form = new frmWiHart;
                        form->mParentView = request.view;
                        form->mReadOnly = request.readOnly;
                        form->ShowTheForm(request.pointNumber, request.mode, request.tab.value_or(0));
                        return true;
                      }});
}
