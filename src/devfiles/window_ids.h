// The windows of the device files and device applications that the folder
// names itself: the programming-suite resource status of screen slot 66.
#pragma once

#include "ui/window_id.h"

#define VANTREL_DEVFILES_WINDOWS(X) X(frmZefra)

namespace win {

VANTREL_DECLARE_WINDOWS(VANTREL_DEVFILES_WINDOWS, kDevFilesWindows)

}  // namespace win
