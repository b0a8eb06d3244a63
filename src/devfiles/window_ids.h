// The windows of the device file system: the file browser of its slot.
#pragma once

#include "ui/window_id.h"

#define VANTREL_DEVFILES_WINDOWS(X) \
  X(frmReadDeviceFile)

namespace win {

VANTREL_DECLARE_WINDOWS(VANTREL_DEVFILES_WINDOWS, kDevfilesWindows)

}  // namespace win
