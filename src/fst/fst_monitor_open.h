// The editor's Monitor command: the FST's page erased (the comments stay)
// and read back from the device, then the monitor opened on it through the
// program's window registry; a running monitor only comes to the front.
#pragma once

class frmFstEditor;

namespace fst {

// The editor has selected the FST's page before.
void monitorFst(frmFstEditor& editor, int fstNumber);

}  // namespace fst
