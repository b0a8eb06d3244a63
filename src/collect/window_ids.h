// The windows of the data collection that only it names.
#pragma once

#include "ui/window_id.h"

#define VANTREL_COLLECT_WINDOWS(X) \
  X(frmDialog)

namespace win {

VANTREL_DECLARE_WINDOWS(VANTREL_COLLECT_WINDOWS, kCollectWindows)

}  // namespace win
