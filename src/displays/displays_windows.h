// The display windows: registerDisplaysWindows puts into the program's window
// registry the windows that show and edit user displays and keypad displays.
#pragma once

#include "shell/registry.h"

void registerDisplaysWindows(WindowRegistry& registry);
