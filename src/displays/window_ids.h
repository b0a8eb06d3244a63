// The windows of the displays folder: the display administrator and the
// LCD display form of their slots, the display editor's expression builder
// and item list picker.
#pragma once

#include "ui/window_id.h"

#define VANTREL_DISPLAYS_WINDOWS(X) \
  X(frmDisplayAdministrator) \
  X(frmExpressionBuilder) \
  X(frmLcdDisplayConfiguration) \
  X(frmSelect)

namespace win {

VANTREL_DECLARE_WINDOWS(VANTREL_DISPLAYS_WINDOWS, kDisplaysWindows)

}  // namespace win
