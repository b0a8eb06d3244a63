// The windows the form kit names: its selectors (TLP, point types, user data).
#pragma once

#include "ui/window_id.h"

#define VANTREL_FORMKIT_WINDOWS(X) \
  X(frmSelectPointTypes) \
  X(frmTLP) \
  X(frmUserData)

namespace win {

VANTREL_DECLARE_WINDOWS(VANTREL_FORMKIT_WINDOWS, kFormKitWindows)

}  // namespace win
