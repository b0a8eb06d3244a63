// The windows the device link names: its own (the communication form, the
// communications monitor and the link's dialogs) and the directory's entry
// editor, which the link's dialogs look for while it is open.
#pragma once

#include "ui/window_id.h"

#define VANTREL_LINK_WINDOWS(X) \
  X(frmBaudRateChange) \
  X(frmCallProgress) \
  X(frmComm) \
  X(frmDiagnostics) \
  X(frmDirectConnect) \
  X(frmKivDirectoryCommSetup) \
  X(frmWaitForModemDisconnect)

namespace win {

VANTREL_DECLARE_WINDOWS(VANTREL_LINK_WINDOWS, kLinkWindows)

}  // namespace win
