// The hidden FST editors the configuration save and download work with: an
// editor window set up for their view and never shown, answering the FST
// texts and the recompiles through the editor's own decoder and compiler.
#pragma once

#include "fst/fst_text_source.h"

namespace fst {

// The maker the composition installs (setHiddenFstEditorMaker).
HiddenFstEditorMaker hiddenFstEditorMaker();

}  // namespace fst
