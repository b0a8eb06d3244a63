// The states of the File, Edit and View menus for the active view: which
// commands a view of each kind offers, which recent-file entries are filled,
// and the View menu's entries by device type.
#include "shell/mdi_vantrel.h"

#include "device/cls_kiv.h"
#include "dictionary/config_data_store.h"
#include "dictionary/device_families.h"
#include "views/views.h"

namespace {

// The item's caption with every "." and "&" removed.
QString StripMenuCaption(const QString& caption) {
  // Without its dots and "&" marks "&Open..." becomes "Open", while a separator's "-" stays as it
  // is, which is what walkItems tests for.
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
  // Counting starts at 1 and gaps are passed over, so an item numbered 0 is not visited.
  // Separators are left out as well and need their state set outside the walk.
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
          // An unfilled entry still has its built caption, such as "&1", which is two characters
          // long; anything longer counts as a recent file.
          const bool filled = item.Caption().size() > 2;
          if (filled) ++recent;
          setItem(item, filled, filled);
        }
    }
  });
  // Item 11 is a separator, which the walk passes over, and its state depends on the finished
  // count, so it is set last.
  file.item(11).setVisible(recent > 0);
}

void mdiVantrel::EnableEditMenuItems(qint16, qint16) {
  ui::Menu& edit = menu(QStringLiteral("mnuEdit"));
  walkItems(edit, edit.Count(), [](int index, ui::MenuItem& item) {
    // A disabled action's shortcut does not fire in Qt, so Ctrl+C and the others stay with the
    // control that has the focus.
    if (index == 1 || index == 3 || index == 4 || index == 5) item.setEnabled(false);
  });
}

void mdiVantrel::EnableViewMenuItems(qint16 viewType, qint16 kivType) {
  ui::Menu& view = menu(QStringLiteral("mnuView"));
  // The walk ends at 12, so items 13 and 14 keep the state they have.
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
          // Hidden but enabled. For a Marlix237 device with a view type other than 1, the item is
          // left unchanged.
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
