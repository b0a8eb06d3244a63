// The firmware update's entries in the program's window registry.
#pragma once

#include "shell/registry.h"

// The flagship firmware update form in its screen slot (42).
void registerFirmwareWindows(WindowRegistry& registry);
