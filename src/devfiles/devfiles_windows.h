// The windows of the device file system: registerDevfilesWindows puts them
// into the program's window registry.
#pragma once

#include "shell/registry.h"

void registerDevfilesWindows(WindowRegistry& registry);
