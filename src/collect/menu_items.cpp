// The data collection's menu items: Utilities > Convert EFM File opens the
// conversion window, which works on files, not on the active view.
#include "collect/collect_windows.h"
#include "collect/window_ids.h"
#include "dictionary/device_types.h"

void registerCollectMenuItems(menus::MenuItems& menus) {
  menus.addMenuItem({.menu = "mnuUtilities",
                     .index = 5,
                     .caption = "&Convert EFM File",
                     .choose = [] { menus::openWindow(win::frmConvertEfmFile, QStringLiteral("Show"), {1}, false); },
                     .rule =
                         [](menus::ItemState& item, const menus::ActiveView& v) {
                           item.visible = item.enabled = !devfamily::isPv4400(v.kivType);
                         },
                     .access = {1905, 0, 0, 1}});
}
