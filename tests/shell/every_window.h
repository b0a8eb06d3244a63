// Every window identity the program declares, gathered from each folder's
// window_ids.h, for the checks that run over all the windows at once.
#pragma once

#include <vector>

#include "collect/window_ids.h"
#include "devfiles/window_ids.h"
#include "directory/window_ids.h"
#include "displays/window_ids.h"
#include "firmware/window_ids.h"
#include "formkit/window_ids.h"
#include "forms/window_ids.h"
#include "fst/window_ids.h"
#include "history/window_ids.h"
#include "logview/window_ids.h"
#include "rtunet/window_ids.h"
#include "link/window_ids.h"
#include "security/window_ids.h"
#include "shell/window_ids.h"
#include "tree/window_ids.h"
#include "views/window_ids.h"

// Builds a fresh list on each call, in the order of the add calls below. A folder's table counts
// only if its header is included and it has an add call here; without the call the checks over all
// windows pass it by silently.
inline std::vector<ui::WindowId> everyWindowId() {
  std::vector<ui::WindowId> ids;
  // Generic because the tables may differ in type, and taken by reference because an array passed
  // by value would decay to a pointer, on which std::begin and std::end don't work.
  const auto add = [&ids](const auto& folderWindows) { ids.insert(ids.end(), std::begin(folderWindows), std::end(folderWindows)); };
  add(win::kLinkWindows);
  add(win::kDirectoryWindows);
  add(win::kViewsWindows);
  add(win::kFormKitWindows);
  add(win::kShellWindows);
  add(win::kFormsWindows);
  add(win::kHistoryWindows);
  add(win::kLogViewWindows);
  add(win::kFstWindows);
  add(win::kCollectWindows);
  add(win::kSecurityWindows);
  add(win::kDisplaysWindows);
  add(win::kFirmwareWindows);
  add(win::kTreeWindows);
  add(win::kRtunetWindows);
  add(win::kDevfilesWindows);
  return ids;
}
