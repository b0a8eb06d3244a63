// The firmware folder's menu items: Utilities > Upgrade Hardware opens the
// Marlix 233's termination board wizard.
#include "dictionary/device_types.h"
#include "firmware/firmware_windows.h"
#include "firmware/window_ids.h"
#include "views/views.h"

void registerFirmwareMenuItems(menus::MenuItems& menus) {
  menus.addMenuItem({.menu = "mnuUtilities",
                     .index = 1,
                     .caption = "Upgrade &Hardware",
                     .hidden = true,
                     .choose =
                         [] {
                           const std::shared_ptr<clsView> view = gViews().ActiveView();
                           if (view && devfamily::isMarlix233(view->KivType()))
                             menus::openWindow(win::frmUpgradeHardware_233, QStringLiteral("Show"), {1});
                         },
                     .rule =
                         [](menus::ItemState& item, const menus::ActiveView& v) {
                           item.visible = item.enabled = v.online() && devfamily::isMarlix233(v.kivType);
                         },
                     .access = {1901, 0, 0, 1}});
}
