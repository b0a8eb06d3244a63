// The reports' entries in the program's window registry: the report dialogs
// that View > EFM Report and View > Calibration Report open on the file they
// asked for.
#pragma once

#include "shell/registry.h"

void registerReportsWindows(WindowRegistry& registry);
