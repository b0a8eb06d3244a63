// The windows of this folder that the shell or another feature folder names
// too (src/shell/window_ids.h), for the folder's own files: transfer_services.cpp,
// the one file here that reads the shell's list, gives them, so that a
// change of that list recompiles it alone.
#pragma once

#include "ui/window_id.h"

namespace transferwin {

ui::WindowId frmDownloadConfiguration();
ui::WindowId frmSaveConfig();

}  // namespace transferwin
