// The windows of the tree folder: the flagship's device picture window.
#pragma once

#include "ui/window_id.h"

#define VANTREL_TREE_WINDOWS(X) \
  X(frmMain_971)

namespace win {

VANTREL_DECLARE_WINDOWS(VANTREL_TREE_WINDOWS, kTreeWindows)

}  // namespace win
