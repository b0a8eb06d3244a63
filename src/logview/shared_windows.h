// The windows of this folder that the shell or another feature folder names
// too (src/shell/window_ids.h), for the folder's own files: logview_windows.cpp,
// the one file here that reads the shell's list, gives them, so that a
// change of that list recompiles it alone.
#pragma once

#include "ui/window_id.h"

namespace logviewwin {

ui::WindowId frmAlarms();
ui::WindowId frmEvents();
ui::WindowId frmHistoryDisplay_520();
ui::WindowId frmHistoryDisplay_960();
ui::WindowId frmTransactionHistory();

}  // namespace logviewwin
