// The windows of the displays folder that only it names: the display
// editor's expression builder and item list picker.
#pragma once

#include "ui/window_id.h"

#define VANTREL_DISPLAYS_WINDOWS(X) \
  X(frmExpressionBuilder) \
  X(frmSelect)

namespace win {

VANTREL_DECLARE_WINDOWS(VANTREL_DISPLAYS_WINDOWS, kDisplaysWindows)

}  // namespace win
