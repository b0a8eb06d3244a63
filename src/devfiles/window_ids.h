// The windows of the device files and applications that the folder names
// itself: the file browser, the programming-suite resource status and the
// 237's programming-suite administrator of their screen slots, and the
// Lattor application forms of the Meter menu.
#pragma once

#include "ui/window_id.h"

#define VANTREL_DEVFILES_WINDOWS(X) \
  X(frmDR_CommWithLPP)               \
  X(frmDR_HolidayDates)              \
  X(frmDR_RegulatorControl)          \
  X(frmLPP_CommWithDR)               \
  X(frmLPP_LowPressureControl)       \
  X(frmReadDeviceFile)               \
  X(frmZefra)                        \
  X(frmZefra_230)

namespace win {

VANTREL_DECLARE_WINDOWS(VANTREL_DEVFILES_WINDOWS, kDevfilesWindows)

}  // namespace win
