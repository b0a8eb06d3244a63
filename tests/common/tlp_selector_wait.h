// Waiting for the TLP selector in a test that opens it (the test programs of
// the folders that build the selector link it).
#pragma once

#include "app/timer.h"
#include "formkit/frm_tlp.h"

#include <functional>
#include <utility>

namespace testtlp {

// Runs `act` once the dialog is up. The selector fills its lists while it
// loads (yielding between them), before it shows; on a busy machine that can
// take longer than one look: look again for a while, then leave it to the test.
inline void whenShown(std::function<void(frmTLP&)> act, int looks = 100) {
  app::singleShot(100, [act = std::move(act), looks] {
    frmTLP* f = tlpSelectorInstance();
    if (f && f->isVisible())
      act(*f);
    else if (looks > 1)
      whenShown(act, looks - 1);
  });
}

}  // namespace testtlp
