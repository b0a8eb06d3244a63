// The registry entries of the older series' display windows: the LCD display
// configuration form of screen function 64 on device types 3 and 18, and the
// old-style display viewer of View > Display1 and Display2 and of display files.
#pragma once

class WindowRegistry;

void registerOlderDisplaysWindows(WindowRegistry& registry);
