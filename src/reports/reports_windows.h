// The EFM reports' entries in the program's window registry: the report
// dialog that View > EFM Report opens on the EFM data file it asked for.
#pragma once

#include "shell/registry.h"

void registerReportsWindows(WindowRegistry& registry);
