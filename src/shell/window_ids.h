// The windows the shell names: its own, and every window of the system's
// screens that the main window opens by identity (the numbered screen slots,
// the menus, the toolbar, the open-file command and the command line), built
// in a feature folder or still a placeholder. The feature that builds one of
// them includes this header for its identity; a window only its own feature
// names is declared in that feature's window_ids.h.
#pragma once

#include "ui/window_id.h"

#define VANTREL_SHELL_WINDOWS(X) \
  X(frmAbout) \
  X(frmAlarms) \
  X(frmCalibrationReport_960) \
  X(frmCollectLattorData) \
  X(frmConfigTree) \
  X(frmDataLogger) \
  X(frmDisplay960) \
  X(frmDownloadConfiguration) \
  X(frmDownloadTodProfile) \
  X(frmEfmReport_960) \
  X(frmEvents) \
  X(frmFstEditor) \
  X(frmFstMonitor) \
  X(frmHistoryDisplay_520) \
  X(frmHistoryDisplay_960) \
  X(frmInformationBox) \
  X(frmIoMonitor) \
  X(frmIoMonitorSelect) \
  X(frmKeypadDisplayEditor) \
  X(frmMyMsgBox) \
  X(frmNewModule) \
  X(frmNotImplementedYet) \
  X(frmOldStyleDisplay) \
  X(frmPrintConfiguration) \
  X(frmRtuNetwork) \
  X(frmSaveConfig) \
  X(frmSplash) \
  X(frmTransactionHistory) \
  X(frmVantrelOptions) \
  X(frmWiHart)

namespace win {

VANTREL_DECLARE_WINDOWS(VANTREL_SHELL_WINDOWS, kShellWindows)

// The main window: not one of the windows that are opened by identity, but
// named here too so that no window is named by a spelt-out text.
inline constexpr ui::WindowId mdiVantrel{"mdiVantrel"};

}  // namespace win
