// The windows of the device directory that only the directory names.
#pragma once

#include "ui/window_id.h"

#define VANTREL_DIRECTORY_WINDOWS(X) \
  X(frmKivDirectory)

namespace win {

VANTREL_DECLARE_WINDOWS(VANTREL_DIRECTORY_WINDOWS, kDirectoryWindows)

}  // namespace win
