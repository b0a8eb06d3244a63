// The windows of data collection: registerCollectWindows puts them into the
// program's window registry.
#pragma once

#include "shell/menu_items.h"
#include "shell/registry.h"

void registerCollectWindows(WindowRegistry& registry);
// Utilities > Convert EFM File, offered on every view but a PV4400's.
void registerCollectMenuItems(menus::MenuItems& menus);
