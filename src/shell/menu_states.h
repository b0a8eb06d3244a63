// The main window's menus and toolbar as the registry drives them for the
// features: the shell installs its own menu states in its registry.
#pragma once

#include "shell/registry.h"

// What a feature asks of the main window's menus and toolbar: a command's
// item shown or hidden, enabled or disabled, and the menu states brought up
// to date after the views changed. The main window installs its own; without
// one nothing changes.
class MenuStates {
 public:
  virtual ~MenuStates() = default;
  virtual void setCommandVisible(const CommandId& id, bool visible) = 0;
  virtual void setCommandEnabled(const CommandId& id, bool enabled) = 0;
  virtual void EnableMenuItems() = 0;
  // The same for a view of a remote network device, whose firmware is not
  // updated through the access point; where the menus have no such pass, the
  // ordinary one runs.
  virtual void EnablePassThroughMenuItems() { EnableMenuItems(); }
  // Shows one of the main window's pop-up menus at the pointer.
  virtual void showPopupMenu(const QString& menuName) { (void)menuName; }
};
