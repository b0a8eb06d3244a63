// Program-wide display options with their default values.
#include "dictionary/options.h"

#include "app/program_context.h"

qint16& gDisplayTLP() {
  struct Slot {
    using Value = qint16;
    static Value initial() { return 1; }
  };
  return app::slot<Slot>();
}
bool& gShowTlpToolTip() {
  struct Slot {
    using Value = bool;
    static Value initial() { return false; }
  };
  return app::slot<Slot>();
}
