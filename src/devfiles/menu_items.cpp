// The device files' menu items: the Lattor application forms of the Meter
// menu, which stands as the Lattor menu on a Lattor regulator (Comm with
// LPP, Regulator Control, Holiday Dates) or low-pressure point (Comm with
// DRs, Low Press Control) of a device or configuration file.
#include "devfiles/devfiles_windows.h"
#include "devfiles/window_ids.h"
#include "dictionary/device_types.h"

namespace {

struct LattorItem {
  int index;
  const char* caption;
  ui::WindowId window;
  bool (*family)(qint16 kivType);  // the Lattor device it is offered on
  int accessRow;
};

constexpr LattorItem kLattorItems[] = {
    {9, "&Comm with LPP", win::frmDR_CommWithLPP, devfamily::isLattorRegulator, 1609},
    {10, "&Regulator Control", win::frmDR_RegulatorControl, devfamily::isLattorRegulator, 1610},
    {11, "&Holiday Dates", win::frmDR_HolidayDates, devfamily::isLattorRegulator, 1611},
    {12, "&Comm with DRs", win::frmLPP_CommWithDR, devfamily::isLattorLowPressure, 1612},
    {13, "&Low Press Control", win::frmLPP_LowPressureControl, devfamily::isLattorLowPressure, 1613},
};

// Offered on its Lattor device's view; hidden on every other device or file,
// and disabled too where no device or file is in front. A PV4400's Meter
// menu is not shown at all: its items stay as they were.
void lattorRule(const LattorItem& l, menus::ItemState& item, const menus::ActiveView& v) {
  if (devfamily::isPv4400(v.kivType)) return;
  if (!v.configView()) {
    item.visible = item.enabled = false;
  } else if (l.family(v.kivType)) {
    item.visible = item.enabled = true;
  } else {
    item.visible = false;
  }
}

}  // namespace

void registerDevfilesMenuItems(menus::MenuItems& menus) {
  for (const LattorItem& l : kLattorItems)
    menus.addMenuItem(
        {.menu = "mnuMeter",
         .index = l.index,
         .caption = l.caption,
         .hidden = true,
         .disabled = true,
         .choose = [window = l.window] { menus::openWindow(window, QStringLiteral("ShowTheForm"), {1, 1}); },
         .rule = [l](menus::ItemState& item, const menus::ActiveView& v) { lattorRule(l, item, v); },
         .access = {l.accessRow, 0, 0, 1}});
}
