// The firmware update's entries in the program's window registry.
#pragma once

#include "shell/menu_items.h"
#include "shell/registry.h"

// The flagship firmware update form in its screen slot (42), the small and
// mid series' form in its own (79), the user program administrators of the
// flagship series in theirs (82), of the small series (80) and of the
// single-box series (89).
void registerFirmwareWindows(WindowRegistry& registry);
void registerFirmware233Window(WindowRegistry& registry);
// The single-box series' firmware update form in its slot (86).
void registerFirmware452Window(WindowRegistry& registry);
// Utilities > "Upgrade &Hardware" on a type-8 view: the termination board wizard, modal.
void registerUpgradeHardware233Window(WindowRegistry& registry);
// Utilities > Upgrade Hardware, offered on an online Marlix 233.
void registerFirmwareMenuItems(menus::MenuItems& menus);
