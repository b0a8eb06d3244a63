// The pulse interface module's menu item: Utilities > Pulse Input Module
// Diagnostic opens the module's diagnostic window on the active view.
#include "dictionary/config_data_store.h"
#include "dictionary/device_types.h"
#include "forms/modules/frm_pim_data_234.h"
#include "forms/window_ids.h"
#include "shell/menu_items.h"
#include "views/views.h"

namespace {

// The Marlix 234 is the 233's subtype with the pulse input module.
bool subtype234(const menus::ActiveView& v) {
  ConfigDataStore* d = v.view ? v.view->ConfigData() : nullptr;
  return d && d->KivSubType == 234;
}

}  // namespace

void registerPulseInterfaceModuleMenuItems(menus::MenuItems& menus) {
  menus.addMenuItem(
      {.menu = "mnuUtilities",
       .index = 2,
       .caption = "&Pulse Input Module Diagnostic",
       .hidden = true,
       .choose = [] { menus::openWindow(win::frmPIMdata_234, QStringLiteral("ShowTheForm"), {1, 1}); },
       .rule =
           [](menus::ItemState& item, const menus::ActiveView& v) {
             item.visible = item.enabled =
                 v.online() && devfamily::isMarlix233(v.kivType) && v.atLeast("2.00") && subtype234(v);
           },
       .access = {1902, 0, 0, 1}});
}
