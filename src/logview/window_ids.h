// The windows of the log viewing folder that only it names: the history
// selections and the transaction selection its View menu items open, and
// the history chart.
#pragma once

#include "ui/window_id.h"

#define VANTREL_LOGVIEW_WINDOWS(X) \
  X(frmHistoryChart) \
  X(frmHistorySelect_452) \
  X(frmHistorySelect_520) \
  X(frmHistorySelect_960) \
  X(frmTransactionHistorySelect)

namespace win {

VANTREL_DECLARE_WINDOWS(VANTREL_LOGVIEW_WINDOWS, kLogViewWindows)

}  // namespace win
