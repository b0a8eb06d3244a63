// The windows of the views that only the views name: the new-file window.
#pragma once

#include "ui/window_id.h"

#define VANTREL_VIEWS_WINDOWS(X) \
  X(frmNewConfigFile)

namespace win {

VANTREL_DECLARE_WINDOWS(VANTREL_VIEWS_WINDOWS, kViewsWindows)

}  // namespace win
