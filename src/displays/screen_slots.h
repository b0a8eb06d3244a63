// The numbered screen slots of the displays' windows, declared to the registry
// whether their forms are built yet or not.
#pragma once

#include "shell/registry.h"

// Declares the slots (and the screen routes) of the folder's windows: a slot
// whose form is not registered opens a placeholder that says so.
void registerDisplaysScreenSlots(WindowRegistry& registry);
