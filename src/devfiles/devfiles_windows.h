// The windows of the device's files and applications: registerDevfilesWindows
// puts them into the program's window registry.
#pragma once

#include "shell/menu_items.h"
#include "shell/registry.h"

// Utilities > Read File From Device opens the file browser; KIV > Collect
// Data on a Lattor device (types 12 and 13) opens the Lattor data collection
// for the active view; the Meter menu opens the Lattor application forms;
// screen slot 66 is the programming-suite resource status; screen function
// 77 opens the WirelessHART form.
void registerDevfilesWindows(WindowRegistry& registry);
// The Lattor application forms' items of the Meter menu.
void registerDevfilesMenuItems(menus::MenuItems& menus);
