// The windows of the device files and device applications: the Lattor
// application forms the Meter menu opens and the programming-suite resource
// status of screen slot 66.
#pragma once

#include "shell/registry.h"

void registerDevFilesWindows(WindowRegistry& registry);
