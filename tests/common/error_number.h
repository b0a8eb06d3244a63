// The run-time error number a call fails with: 0 when it does not fail
// (errorNumberOf), or nothing (errorOf).
#pragma once

#include <optional>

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

template <typename F>
std::optional<int> errorOf(F&& f) {
  try {
    f();
  } catch (const rt::Error& e) {
    return e.number();
  }
  return std::nullopt;
}
