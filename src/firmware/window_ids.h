// The windows of the firmware folder: the firmware updates and the user
// program administrators of the numbered slots.
#pragma once

#include "ui/window_id.h"

#define VANTREL_FIRMWARE_WINDOWS(X) \
  X(frmUpdateFirmware_233) \
  X(frmUpdateFirmware_452) \
  X(frmUpdateFirmware_960) \
  X(frmUserPrograms_233) \
  X(frmUserPrograms_452) \
  X(frmUpgradeHardware_233) \
  X(frmUserPrograms_960)

namespace win {

VANTREL_DECLARE_WINDOWS(VANTREL_FIRMWARE_WINDOWS, kFirmwareWindows)

}  // namespace win
