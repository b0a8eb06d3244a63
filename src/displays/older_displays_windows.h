// The registry entries of the older series' display windows: the LCD display
// configuration form of screen function 64 on device types 3 and 18.
#pragma once

class WindowRegistry;

void registerOlderDisplaysWindows(WindowRegistry& registry);
