// The editor's Monitor command: the FST's page erased (the comments stay)
// and read back from the device, then the monitor opened on it through the
// program's window registry; a running monitor only comes to the front.
#pragma once

#include <functional>

#include "shell/registry.h"

namespace fst {

// What the editor hands the command: its page's read-back, and the monitor's
// opening request once the page was read.
struct MonitorHandover {
  // The page erased and read back from the device; false when either failed
  // or the editor closed meanwhile.
  std::function<bool()> readBack;
  std::function<WindowOpenRequest()> request;
};

// The editor has selected the FST's page before.
void monitorFst(const MonitorHandover& editor);

}  // namespace fst
