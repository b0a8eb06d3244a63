// The windows of the security editors: the device security screens of the
// numbered slots and the menu access level editor.
#pragma once

#include "ui/window_id.h"

#define VANTREL_SECURITY_WINDOWS(X) \
  X(frmKivSecurity) \
  X(frmKivSecurity_230) \
  X(frmKivSecurity_452) \
  X(frmKivSecurity_960) \
  X(frmVantrelSecurity) \
  X(frmVantrelSecurity2)

namespace win {

VANTREL_DECLARE_WINDOWS(VANTREL_SECURITY_WINDOWS, kSecurityWindows)

}  // namespace win
