// The states of the File, Edit and View menus for the active view: which
// commands a view of each kind offers, which recent-file entries are filled,
// and the View menu's entries by device type.
#include "shell/mdi_vantrel.h"

#include "device/cls_kiv.h"
#include "runtime/error.h"
#include "dictionary/config_data_store.h"
#include "dictionary/device_families.h"
#include "dictionary/form_ops.h"
#include "views/views.h"

namespace {

// The item's caption with every "." and "&" removed.
QString StripMenuCaption(const QString& caption) {
  QString out;
  for (const QChar c : caption)
    if (c != QLatin1Char('.') && c != QLatin1Char('&')) out += c;
  return out;
}

void setItem(ui::MenuItem& item, bool visible, bool enabled) {
  item.setVisible(visible);
  item.setEnabled(enabled);
}

// The items of a menu that are not separators, in index order.
template <class Fn>
void walkItems(ui::Menu& menu, int last, Fn fn) {
  for (int index = 1; index <= last; ++index) {
    ui::MenuItem* item = menu.findItem(index);
    if (!item || StripMenuCaption(item->Caption()).toUpper() == QLatin1String("-")) continue;
    fn(index, *item);
  }
}

}  // namespace

void mdiVantrel::EnableFileMenuItems(qint16 viewType, qint16 kivType) {
  (void)kivType;
  ui::Menu& file = menu(QStringLiteral("mnuFile"));
  const bool online = viewType == 1;
  const bool configFile = viewType == 2 || viewType == 3;
  int recent = 0;
  walkItems(file, file.Count(), [&](int index, ui::MenuItem& item) {
    switch (index) {
      case 1:
      case 2:
      case 19: item.setEnabled(true); break;
      case 10: item.setEnabled(false); break;
      case 3: item.setEnabled(online); break;
      case 5:
      case 7: item.setEnabled(online || configFile); break;
      case 6:
        if (!online && !configFile) item.setEnabled(false);
        break;
      case 9: item.setEnabled(false); break;
      default:
        if (index >= 12 && index <= 17) {
          const bool filled = item.Caption().size() > 2;
          if (filled) ++recent;
          setItem(item, filled, filled);
        }
    }
  });
  file.item(11).setVisible(recent > 0);
}

void mdiVantrel::EnableEditMenuItems(qint16, qint16) {
  ui::Menu& edit = menu(QStringLiteral("mnuEdit"));
  walkItems(edit, edit.Count(), [](int index, ui::MenuItem& item) {
    if (index == 1 || index == 3 || index == 4 || index == 5) item.setEnabled(false);
  });
}

void mdiVantrel::EnableViewMenuItems(qint16 viewType, qint16 kivType) {
  ui::Menu& view = menu(QStringLiteral("mnuView"));
  walkItems(view, 12, [&](int index, ui::MenuItem& item) {
    switch (index) {
      case 1:
      case 3:
      case 4:
      case 6:
      case 7:
      case 9:
      case 12: setItem(item, true, true); break;
      case 2: setItem(item, !devfamily::isPv4400(kivType), !devfamily::isPv4400(kivType)); break;
      case 8:
        if (!devfamily::isMarlix237(kivType)) {
          setItem(item, false, true);
        } else if (viewType == 1) {
          const std::shared_ptr<ConfigDataStore> data = gKiv().ConfigData();
          setItem(item, data && data->IsMeasurementCanada, true);
        }
        break;
      case 10: {
        item.setEnabled(false);
        if (viewType == 1 && devfamily::hasIoModules(kivType)) item.setEnabled(true);
        break;
      }
      default: break;
    }
  });
}

void mdiVantrel::ShowOneItemPerCommand(qint16 viewType, qint16 kivType) {
  const bool configView = viewType == 1 || viewType == 2 || viewType == 3;
  // A view without a device object (a log or report view) has no points.
  const auto has = [](qint16 pointType) {
    try {
      return FormFuncs::GetNumPoints(pointType, true) > 0;
    } catch (const rt::Error&) {
      return false;
    }
  };
  const auto set = [](ui::Menu& m, int index, bool visible, bool enabled) {
    if (ui::MenuItem* item = m.findItem(index)) setItem(*item, visible, enabled);
  };

  // Configure: MODBUS as the single item (6) or the submenu (7); LCD User
  // List as the single item (8) or the submenu (10).
  ui::Menu& configure = menu(QStringLiteral("mnuConfigure"));
  set(configure, 6, false, false);
  set(configure, 7, true, true);
  if (devfamily::isSingleBox(kivType) || devfamily::isKiv610(kivType) || devfamily::isDistrictRegulator(kivType))
    set(configure, 7, false, true);
  set(configure, 8, false, false);
  set(configure, 10, false, false);
  if (configView && (devfamily::isFlagship(kivType) || devfamily::isMarlix237(kivType))) {
    set(configure, 7, false, true);
    set(configure, 6, true, has(117));
  }
  if (configView && (devfamily::isMarlix452(kivType) || devfamily::isMidSeries(kivType) ||
                     devfamily::isMarlix233(kivType) || devfamily::isDistrictRegulator(kivType)))
    set(configure, 8, has(43), has(43));
  if (configView && devfamily::isMarlix237(kivType)) set(configure, 10, true, true);

  // Meter: Setup, Calibration and Values as the flagship series' submenus
  // (0, 3, 5) or as single items (1, 4, 6).
  ui::Menu& meter = menu(QStringLiteral("mnuMeter"));
  if (devfamily::isPv4400(kivType)) return;  // the menu is not offered on this device type
  if (configView && devfamily::isDistrictRegulator(kivType)) {
    for (int index : {0, 1, 3, 4, 5, 6}) set(meter, index, false, false);
  } else if (configView && devfamily::hasStations(kivType)) {
    for (int index : {0, 3, 5}) set(meter, index, true, true);
    for (int index : {1, 4, 6}) set(meter, index, false, false);
  } else if (configView) {
    const bool runs = has(7);
    for (int index : {0, 3, 5}) set(meter, index, false, false);
    set(meter, 1, true, runs);
    set(meter, 4, true, runs && viewType == 1);
    set(meter, 6, true, runs);
  } else {
    // No view: the single items show, disabled; the submenus are hidden.
    for (int index : {0, 3, 5}) set(meter, index, false, false);
    for (int index : {1, 4, 6}) set(meter, index, true, false);
  }
}
