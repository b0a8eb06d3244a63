// The windows of the device files and applications that the folder names
// itself: the file browser, the programming-suite resource status and the
// 237's programming-suite administrator of their screen slots.
#pragma once

#include "ui/window_id.h"

#define VANTREL_DEVFILES_WINDOWS(X) \
  X(frmReadDeviceFile)               \
  X(frmZefra)                        \
  X(frmZefra_230)

namespace win {

VANTREL_DECLARE_WINDOWS(VANTREL_DEVFILES_WINDOWS, kDevfilesWindows)

}  // namespace win
