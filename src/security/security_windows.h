// The windows of the program's own security: registerSecurityWindows puts
// the user accounts editor (Utilities > Security) and the menu access level
// editor it opens into the program's window registry.
#pragma once

#include <QtGlobal>

#include "shell/menu_items.h"
#include "shell/registry.h"

// The screen function whose read level opens the accounts editor and whose
// write level lets its user change anything.
inline constexpr qint16 kSecurityScreenFunction = 58;

void registerSecurityWindows(WindowRegistry& registry);
// Utilities > VANTREL Security, which opens the accounts editor.
void registerSecurityMenuItems(menus::MenuItems& menus);
