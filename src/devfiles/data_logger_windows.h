// The data logger window's entry in the program's window registry.
#pragma once

#include "shell/registry.h"

// Fills screen slot 114 (Configure > Data Logger) with the data logger window.
void registerDataLoggerWindows(WindowRegistry& registry);
