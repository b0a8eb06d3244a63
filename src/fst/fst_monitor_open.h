// The editor's Monitor command: the FST read back from the device into its
// page (the comments stay), then the monitor opened on it through the
// program's window registry; a running monitor only comes to the front.
#pragma once

class frmFstEditor;

namespace fst {

void monitorFst(frmFstEditor& editor, int fstNumber);

// Reads FST `fstNumber`'s size, version, description and code from the
// editor's device and decodes it into its page (selected first); false, with
// the failure shown, when a read failed.
bool readFstBackForMonitor(frmFstEditor& editor, int fstNumber);

}  // namespace fst
