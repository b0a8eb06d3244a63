// Waiting for a modal dialog that a test opens: the dialog class D answers
// `D::shown()` while it is up, and the step runs on it then.
#pragma once

#include "app/timer.h"

#include <functional>
#include <memory>

namespace testui {

template <class D>
void whenShown(std::function<void(D&)> step, std::shared_ptr<const bool> live = nullptr) {
  app::singleShot(20, [step, live] {
    // The wait ends with the case that set it: a dialog of a later case is not its.
    if (live && !*live) return;
    D* d = D::shown();
    if (!d) {
      whenShown<D>(step, live);
      return;
    }
    step(*d);
  });
}

}  // namespace testui
