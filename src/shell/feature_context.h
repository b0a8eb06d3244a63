// What the feature folders above the shell read of the program's state: the
// menu path of the current screen request, the auto-scan interval of the
// options, the logged-in user's access to each screen function, and the two
// shared connections of the program's accounts and menu levels. Each is an
// accessor of the one program context or of the shell's open connections.
#pragma once

#include <QString>

#include "app/program_options.h"
#include "app/program_session.h"
#include "shell/screen_access.h"

namespace db {
class Connection;
}

// The dotted menu path of the menu item the current screen request stands
// for; empty when no menu item stands for it.
const QString& gMenuTag();

// Milliseconds of every auto scan (an option read at start-up).
float gAutoUpdateInterval();

// The shared connections that stay open from start-up to shut-down: the
// security database (tMenu, tMenuTop) and the login look-up tables of the
// program's user accounts (tTypeLookup, tTypeLookup2).
db::Connection& gcnSecurityDB();
db::Connection& gcnKivTypesDB();
