// The security folder's menu items: Utilities > VANTREL Security opens the
// accounts editor, read-only for a user below its write level.
#include "security/security_windows.h"
#include "security/window_ids.h"
#include "shell/screen_access.h"

void registerSecurityMenuItems(menus::MenuItems& menus) {
  menus.addMenuItem({.menu = "mnuUtilities",
                     .index = 7,
                     .caption = "VANTREL &Security",
                     .choose =
                         [] {
                           menus::openWindow(win::frmVantrelSecurity, QStringLiteral("ShowTheForm"), {}, false,
                                             !FormFuncs::HasWriteAccess(kSecurityScreenFunction));
                         },
                     // Offered on every view; the security pass holds it to its level.
                     .rule = [](menus::ItemState& item, const menus::ActiveView&) { item.enabled = true; },
                     .access = {1907, kSecurityScreenFunction, 3, 5}});
}
