// The numbered screen slots of the device files' and applications' windows,
// declared to the registry whether their forms are built yet or not.
#pragma once

#include "shell/registry.h"

// Declares the slots of the folder's windows.
void registerDevfilesScreenSlots(WindowRegistry& registry);
