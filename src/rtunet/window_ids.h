// The windows of the RTU network that only the network window names: the
// import definition dialog and the TLP picker of the network's devices.
#pragma once

#include "ui/window_id.h"

#define VANTREL_RTUNET_WINDOWS(X) \
  X(frmRtuNetworkImport)          \
  X(frmRtuNetworkTLP)

namespace win {

VANTREL_DECLARE_WINDOWS(VANTREL_RTUNET_WINDOWS, kRtunetWindows)

}  // namespace win
