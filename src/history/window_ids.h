// The windows of the history folder: the archive setup's screens of the
// numbered slots (built or still to be built) and the liquid history wizard.
#pragma once

#include "ui/window_id.h"

#define VANTREL_HISTORY_WINDOWS(X) \
  X(frmHistorySegment) \
  X(frmHistorySegmentPoint) \
  X(frmHistorySetup_233) \
  X(frmHistorySetup_452) \
  X(frmHistorySetup_520) \
  X(frmHistorySetupMeter_452) \
  X(frmHistoryWizard) \
  X(frmLiquidHistoryWizard) \
  X(frmTransHistoryConfig) \
  X(frmTransPtConfig)

namespace win {

VANTREL_DECLARE_WINDOWS(VANTREL_HISTORY_WINDOWS, kHistoryWindows)

}  // namespace win
