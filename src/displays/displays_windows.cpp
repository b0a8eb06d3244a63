#include "displays/displays_windows.h"

void registerDisplaysWindows(WindowRegistry& registry) { (void)registry; }
