// The windows of the FST editor that only the editor names: its dialogs.
#pragma once

#include "ui/window_id.h"

#define VANTREL_FST_WINDOWS(X) \
  X(frmFstCommands) \
  X(frmFstDetails) \
  X(frmSaveFst)

namespace win {

VANTREL_DECLARE_WINDOWS(VANTREL_FST_WINDOWS, kFstWindows)

}  // namespace win
