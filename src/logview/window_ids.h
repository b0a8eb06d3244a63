// The windows of the log viewing folder that only it names.
#pragma once

#include "ui/window_id.h"

#define VANTREL_LOGVIEW_WINDOWS(X) \
  X(frmHistoryChart)

namespace win {

VANTREL_DECLARE_WINDOWS(VANTREL_LOGVIEW_WINDOWS, kLogViewWindows)

}  // namespace win
