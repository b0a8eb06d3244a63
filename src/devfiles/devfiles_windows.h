// The device-file windows' entries in the program's window registry.
#pragma once

class WindowRegistry;

// Device > Collect Data on a Lattor device (types 12 and 13) opens the
// Lattor data collection for the active view.
void registerDevfilesWindows(WindowRegistry& registry);
