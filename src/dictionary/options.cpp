// Program-wide display options with their default values.
#include "dictionary/options.h"

qint16 gDisplayTLP = 1;
bool gShowTlpToolTip = false;
