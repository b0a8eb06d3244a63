// The windows of the history folder that only it names.
#pragma once

#include "ui/window_id.h"

#define VANTREL_HISTORY_WINDOWS(X) \
  X(frmLiquidHistoryWizard)

namespace win {

VANTREL_DECLARE_WINDOWS(VANTREL_HISTORY_WINDOWS, kHistoryWindows)

}  // namespace win
