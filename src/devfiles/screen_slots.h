// The numbered screen slots of the device applications, declared to the
// registry whether their forms are built yet or not.
#pragma once

#include "shell/registry.h"

void registerDevFilesScreenSlots(WindowRegistry& registry);
