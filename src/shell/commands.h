// The commands of the main window's menus and toolbar by their ids. Each
// menu item's command id is its menu's name and the item's index
// ("mnuFile.6"), each toolbar button's its number ("toolbar.3"); a feature
// that registers a command under an item's id answers that item.
#pragma once

#include "shell/screen_forms.h"

namespace cmd {

inline CommandId menuItem(const char* menu, int index) {
  return CommandId(QString::fromLatin1(menu) + QLatin1Char('.') + QString::number(index));
}
inline CommandId menuItem(const QString& menu, int index) {
  return CommandId(menu + QLatin1Char('.') + QString::number(index));
}
inline CommandId toolbarButton(int index) { return CommandId(QStringLiteral("toolbar.") + QString::number(index)); }

// The commands other windows show, hide or disable.
inline CommandId saveConfiguration() { return menuItem("mnuFile", 6); }
// Save Configuration on the toolbar.
inline CommandId saveConfigurationButton() { return toolbarButton(3); }
inline CommandId refreshUserProgramTree() { return menuItem("mnuView", 14); }
// The separator above "&Refresh User Program Tree", shown and hidden with it.
inline CommandId refreshUserProgramTreeSeparator() { return menuItem("mnuView", 13); }

}  // namespace cmd
