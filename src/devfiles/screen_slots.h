// The numbered screen slots of the device file system's windows.
#pragma once

#include "shell/registry.h"

// Declares the slots of the folder's windows.
void registerDevfilesScreenSlots(WindowRegistry& registry);
