// The menu items a feature folder brings to the main window's menus, declared
// beside its windows (`register<Name>MenuItems` in the folder's
// `menu_items.cpp`): where the item stands and its caption, what choosing it
// does, when the menu-state pass shows and enables it, and its access row.
// The shell puts each item into its menu at its index, runs its rule in every
// menu-state pass after the shell's own rows, and holds it to its row's read
// level where the security database has no row for it.
#pragma once

#include <QString>
#include <QVariantList>
#include <QtGlobal>
#include <functional>
#include <memory>

#include "ui/window_id.h"

class clsView;

namespace menus {

// What a rule reads of the active view, as the pass read it at its start.
struct ActiveView {
  std::shared_ptr<clsView> view;  // null: no view in front
  // 1 an online device, 2 and 3 configuration files; -1 an online device
  // waiting for its firmware.
  qint16 viewType = 0;
  qint16 kivType = 0;
  QString version;  // the device's protocol version
  // The pass for a remote device behind the RTU network's access point.
  bool passThrough = false;

  bool online() const { return viewType == 1; }
  // An online device or a configuration file.
  bool configView() const { return viewType == 1 || viewType == 2 || viewType == 3; }
  // The protocol version is this text or later.
  bool atLeast(const char* threshold) const;
};

// The item as the rule leaves it; it starts as the pass has left it so far.
struct ItemState {
  bool visible = true;
  bool enabled = true;
};

// The item's row of the access levels (kiv.mdb's tMenuDefaults, merged into
// the security database's tMenu): its option number, the screen function it
// opens (0 for none), and its factory read and write levels.
struct AccessRow {
  int id = 0;
  int screenFunction = 0;
  qint16 readLevel = 0;
  qint16 writeLevel = 1;
};

struct Item {
  const char* menu = nullptr;  // the menu it stands in ("mnuUtilities")
  int index = 0;               // its index there: items stand in the order of their indexes
  const char* caption = nullptr;
  bool hidden = false;    // as the menus are built, before any pass
  bool disabled = false;
  // What choosing it does; in a menu whose items carry their dotted path
  // ("Utilities.FST Editor") the shell has kept the path as the session's
  // menu tag first, as for every item there.
  std::function<void()> choose;
  // When it is shown and enabled, by device family (devfamily::) and view
  // kind; null leaves it as it is built.
  std::function<void(ItemState&, const ActiveView&)> rule;
  AccessRow access;
};

// Where a feature declares its items: the main window's menus. A later
// declaration of an item (menu and index) takes the place of the earlier one.
class MenuItems {
 public:
  virtual ~MenuItems() = default;
  virtual void addMenuItem(const Item& item) = 0;
};

// Opens a window by identity as a menu item does: for the active view when
// `withView` (else for none), asked `member` with `args`; false when it did
// not open (a window not built yet says so).
bool openWindow(ui::WindowId window, const QString& member, const QVariantList& args = {}, bool withView = true,
                bool readOnly = false);

}  // namespace menus
