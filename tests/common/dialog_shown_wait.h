// Waiting for a modal dialog that a test opens: the dialog class D answers
// `D::shown()` while it is up, and the step runs on it then.
#pragma once

#include "app/timer.h"

#include <functional>

namespace testui {

template <class D>
void whenShown(std::function<void(D&)> step) {
  app::singleShot(20, [step] {
    D* d = D::shown();
    if (!d) {
      whenShown<D>(step);
      return;
    }
    step(*d);
  });
}

}  // namespace testui
