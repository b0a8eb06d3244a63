// The windows of this folder that the shell or another feature folder names
// too (src/shell/window_ids.h), for the folder's own files: devfiles_windows.cpp,
// the one file here that reads the shell's list, gives them, so that a
// change of that list recompiles it alone.
#pragma once

#include "ui/window_id.h"

namespace devfileswin {

ui::WindowId frmCollectLattorData();
ui::WindowId frmConfigTree();
ui::WindowId frmDataLogger();
ui::WindowId frmDownloadTodProfile();
ui::WindowId frmInformationBox();
ui::WindowId frmWiHart();

}  // namespace devfileswin
