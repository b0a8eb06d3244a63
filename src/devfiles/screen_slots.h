// The numbered screen slots of the device files' windows, declared to the
// registry whether their forms are built yet or not.
#pragma once

#include "shell/registry.h"

// Declares the slots of the folder's windows: a slot whose form is not
// registered opens a placeholder that says so.
void registerDevfilesScreenSlots(WindowRegistry& registry);
