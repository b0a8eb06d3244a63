// The windows of the device files and device applications: the Lattor
// application forms the Meter menu opens.
#pragma once

#include "shell/registry.h"

void registerDevFilesWindows(WindowRegistry& registry);
