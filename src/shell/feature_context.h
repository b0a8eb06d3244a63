// What the feature folders above the shell read of the program's state: the
// menu path of the current screen request, the auto-scan interval of the
// options, and the logged-in user's access to each screen function. Each is
// an accessor of the one program context.
#pragma once

#include <QString>

#include "shell/screen_access.h"

// The dotted menu path of the menu item the current screen request stands
// for; empty when no menu item stands for it.
QString& gMenuTag();

// Milliseconds of every auto scan (an option read at start-up).
float& gAutoUpdateInterval();
