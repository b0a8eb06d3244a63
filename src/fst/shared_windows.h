// The windows of this folder that the shell or another feature folder names
// too (src/shell/window_ids.h), for the folder's own files: fst_windows.cpp,
// the one file here that reads the shell's list, gives them, so that a
// change of that list recompiles it alone.
#pragma once

#include "ui/window_id.h"

namespace fstwin {

ui::WindowId frmFstEditor();
ui::WindowId frmFstMonitor();

}  // namespace fstwin
