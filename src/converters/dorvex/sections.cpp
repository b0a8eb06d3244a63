#include "converters/dorvex/sections.h"

#include "converters/core/failure.h"
#include "converters/dorvex/ctl_dorvex.h"

namespace dorvex {

bool writeSections(ctlDorvex& component) {
  // The header, point configuration, alarm and event sections and the
  // meter run blocks come here, in the file's order. Until they do, the
  // run says so instead of leaving an export without them.
  component.setError(conv::kNotBuilt,
                     QStringLiteral("The sections of the AGA/DET export are not part of this converter yet: "
                                    "nothing was written."));
  return false;
}

}  // namespace dorvex
