// The log viewing folder's menu items: View > History > From Device opens the
// history selection of the active device's series, and View > Transaction
// History > From Device the Kiv960L's transaction selection (from its
// version 1.30); both read the device, so only an online view offers them.
#include "dictionary/device_types.h"
#include "logview/logview_windows.h"
#include "logview/window_ids.h"
#include "views/views.h"

namespace {

ui::WindowId historySelectionOf(qint16 kivType) {
  if (devfamily::isFlagship(kivType)) return win::frmHistorySelect_960;
  if (devfamily::isMidSeries(kivType) || devfamily::isSmallSeries(kivType) || devfamily::isDistrictRegulator(kivType))
    return win::frmHistorySelect_520;
  return win::frmHistorySelect_452;
}

}  // namespace

void registerLogViewMenuItems(menus::MenuItems& menus) {
  menus.addMenuItem({.menu = "mnuViewHistory",
                     .index = 1,
                     .caption = "From &Device",
                     .choose =
                         [] {
                           const std::shared_ptr<clsView> view = gViews().ActiveView();
                           menus::openWindow(historySelectionOf(view ? view->KivType() : qint16(0)),
                                             QStringLiteral("ViewHistoryFromKiv"));
                         },
                     .rule = [](menus::ItemState& item, const menus::ActiveView& v) { item.enabled = v.online(); },
                     .access = {401, 0, 0, 1}});
  menus.addMenuItem({.menu = "mnuViewTransactionHistory",
                     .index = 1,
                     .caption = "From &Device",
                     .choose =
                         [] { menus::openWindow(win::frmTransactionHistorySelect, QStringLiteral("ViewTransactionsFromDevice")); },
                     .rule =
                         [](menus::ItemState& item, const menus::ActiveView& v) {
                           item.enabled = v.online() && devfamily::isKiv960L(v.kivType) && v.atLeast("1.30");
                         },
                     // The submenu has no row of its own: its items follow View > Transaction History.
                     .access = {0, 0, 0, 1}});
}
