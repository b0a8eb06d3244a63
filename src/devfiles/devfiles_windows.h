// The windows of the device-file and module features.
#pragma once

class WindowRegistry;

// The screen slot and route of the WirelessHART form.
void registerDevfilesScreenSlots(WindowRegistry& registry);
// The WirelessHART form's opener.
void registerDevfilesWindows(WindowRegistry& registry);
