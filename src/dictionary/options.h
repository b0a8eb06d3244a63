// Program-wide display options of the dictionary and the form engine, set
// from the user's options at start-up.
#pragma once

#include <QtGlobal>
#include "app/program_options.h"

// How TLP values are shown: 1 in the named form (point type abbreviation,
// point, parameter abbreviation), 2 in the numeric form. Default 1.
qint16 gDisplayTLP();

// Bound controls show their TLP (and the value that selects them) as tool tip. Default off.
bool gShowTlpToolTip();
