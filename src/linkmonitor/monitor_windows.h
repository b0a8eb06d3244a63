// The communications monitor's place in the program's window registry: the
// child window Utilities > Communications Monitor and screen slot 6 open, and
// the main window's "DebugComm" pop-up menu, whose clicks reach the monitor
// as the window's member "mnuDebugComm_Click" with the item's index.
#pragma once

#include "shell/registry.h"

void registerMonitorWindows(WindowRegistry& registry);
