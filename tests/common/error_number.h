// The run-time error number a call fails with, 0 when it does not fail.
#pragma once

#include "runtime/error.h"

template <typename F>
int errorNumberOf(F&& f) {
  try {
    f();
  } catch (const rt::Error& e) {
    return e.number();
  }
  return 0;
}
