// The firmware update's entries in the program's window registry.
#pragma once

#include "shell/registry.h"

// The flagship firmware update form in its screen slot (42), and the small
// and mid series' form in its own (79).
void registerFirmwareWindows(WindowRegistry& registry);
void registerFirmware233Window(WindowRegistry& registry);
