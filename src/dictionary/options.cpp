// Program-wide display options with their default values.
#include "dictionary/options.h"

#include "app/program_options.h"

qint16 gDisplayTLP() { return app::options().displayTlp(); }
bool gShowTlpToolTip() { return app::options().showTlpToolTip(); }
