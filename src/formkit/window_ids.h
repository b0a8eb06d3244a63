// The windows the form kit names: its selectors (TLP, point types, user
// data), and the two forms whose steps the kit's engine still checks for by
// name (the HART form, the device clock).
#pragma once

#include "ui/window_id.h"

#define VANTREL_FORMKIT_WINDOWS(X) \
  X(frmHart_960) \
  X(frmKIVClock) \
  X(frmSelectPointTypes) \
  X(frmTLP) \
  X(frmUserData)

namespace win {

VANTREL_DECLARE_WINDOWS(VANTREL_FORMKIT_WINDOWS, kFormKitWindows)

}  // namespace win
