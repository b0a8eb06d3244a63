// The windows of the security editors that only they name.
#pragma once

#include "ui/window_id.h"

#define VANTREL_SECURITY_WINDOWS(X) \
  X(frmVantrelSecurity2)

namespace win {

VANTREL_DECLARE_WINDOWS(VANTREL_SECURITY_WINDOWS, kSecurityWindows)

}  // namespace win
