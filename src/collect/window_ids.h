// The windows of the data collection: the collection screen of its slot and
// the collection's dialog.
#pragma once

#include "ui/window_id.h"

#define VANTREL_COLLECT_WINDOWS(X) \
  X(frmCollectKivData) \
  X(frmConvertEfmFile) \
  X(frmDialog)

namespace win {

VANTREL_DECLARE_WINDOWS(VANTREL_COLLECT_WINDOWS, kCollectWindows)

}  // namespace win
