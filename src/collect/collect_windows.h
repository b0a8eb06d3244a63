// The windows of data collection: registerCollectWindows puts them into the
// program's window registry.
#pragma once

#include "shell/registry.h"

void registerCollectWindows(WindowRegistry& registry);
